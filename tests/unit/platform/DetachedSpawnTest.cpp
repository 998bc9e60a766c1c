#include "platform/linux/DetachedSpawn.h"

#include <gtest/gtest.h>

namespace {

struct ChildEnvironmentCase {
    const char *name;
    std::vector<const char *> inherited;
    std::vector<QByteArray> overrides;
    std::vector<QByteArray> expected;
};

class ChildEnvironmentTest : public testing::TestWithParam<ChildEnvironmentCase> {};

TEST_P(ChildEnvironmentTest, InheritsAllButHowThisProcessWasLaunched) {
    ChildEnvironmentCase example = GetParam();
    example.inherited.push_back(nullptr);
    EXPECT_EQ(childEnvironment(example.inherited.data(), example.overrides), example.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildEnvironmentTest,
    testing::Values(
        ChildEnvironmentCase{"PlainEnvironmentPassesUnchanged",
                             {"HOME=/home/a", "PATH=/usr/bin"},
                             {},
                             {"HOME=/home/a", "PATH=/usr/bin"}},
        ChildEnvironmentCase{"OverridesReplaceTheirVariables",
                             {"DESKTOP_STARTUP_ID=old", "HOME=/home/a"},
                             {"DESKTOP_STARTUP_ID=new"},
                             {"HOME=/home/a", "DESKTOP_STARTUP_ID=new"}},
        ChildEnvironmentCase{"OwnLaunchIsDroppedWhenTheChildsEntryIsUnknown",
                             {"GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/vorlotap.desktop",
                              "HOME=/home/a", "GIO_LAUNCHED_DESKTOP_FILE_PID=4242"},
                             {"DESKTOP_STARTUP_ID=id"},
                             {"HOME=/home/a", "DESKTOP_STARTUP_ID=id"}},
        ChildEnvironmentCase{"OwnLaunchGivesWayToTheChildsEntry",
                             {"GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/vorlotap.desktop",
                              "GIO_LAUNCHED_DESKTOP_FILE_PID=4242"},
                             {"GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/firefox.desktop"},
                             {"GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/firefox.desktop"}},
        ChildEnvironmentCase{"SimilarNamesAreKept",
                             {"GIO_LAUNCHED_DESKTOP_FILE_PIDS=1", "XGIO_LAUNCHED_DESKTOP_FILE=x"},
                             {},
                             {"GIO_LAUNCHED_DESKTOP_FILE_PIDS=1", "XGIO_LAUNCHED_DESKTOP_FILE=x"}}),
    [](const testing::TestParamInfo<ChildEnvironmentCase> &info) { return info.param.name; });

} // namespace
