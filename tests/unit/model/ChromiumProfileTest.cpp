#include "model/ChromiumProfile.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Profiles as "directory=name", in order.
QStringList profilesIn(const QByteArray &localState) {
    QStringList profiles;
    for (const ChromiumProfile &profile : ChromiumProfile::parseLocalState(localState))
        profiles << profile.directory + QLatin1Char('=') + profile.name;
    return profiles;
}

struct LocalStateCase {
    const char *what;
    const char *localState;
    QStringList expected;
};

void PrintTo(const LocalStateCase &localStateCase, std::ostream *os) {
    *os << localStateCase.what;
}

class ParseLocalState : public testing::TestWithParam<LocalStateCase> {};

TEST_P(ParseLocalState, ListsTheProfilesInOrder) {
    EXPECT_EQ(profilesIn(GetParam().localState), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLocalState,
    testing::Values(
        LocalStateCase{"numeric order without profiles_order, excluded folders left out",
                       R"({"profile":{"info_cache":{"Profile 10":{"name":"Ten"},
                           "Default":{"name":"Me"},"Profile 2":{"name":"Two"},
                           "Guest Profile":{"name":"G"},"System Profile":{"name":"S"}}}})",
                       {"Default=Me", "Profile 2=Two", "Profile 10=Ten"}},
        LocalStateCase{"profiles_order first, the rest sorted after it",
                       R"({"profile":{"profiles_order":["Profile 2","Default"],
                           "info_cache":{"Profile 10":{"name":"Ten"},"Default":{"name":"Me"},
                           "Profile 3":{"name":"Three"},"Profile 2":{"name":"Two"}}}})",
                       {"Profile 2=Two", "Default=Me", "Profile 3=Three", "Profile 10=Ten"}},
        LocalStateCase{"unknown and repeated folders in profiles_order are passed over",
                       R"({"profile":{"profiles_order":["Gone","Profile 1","Profile 1"],
                           "info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"One"}}}})",
                       {"Profile 1=One", "Default=Me"}},
        LocalStateCase{"profiles_order with a number is ignored as a whole",
                       R"({"profile":{"profiles_order":["Profile 1",7],
                           "info_cache":{"Profile 1":{"name":"One"},"Default":{"name":"Me"}}}})",
                       {"Default=Me", "Profile 1=One"}},
        LocalStateCase{"profiles_order that is not a list is ignored",
                       R"({"profile":{"profiles_order":"Profile 1",
                           "info_cache":{"Profile 1":{"name":"One"},"Default":{"name":"Me"}}}})",
                       {"Default=Me", "Profile 1=One"}},
        LocalStateCase{
            "letters compare without case, digit runs by value",
            R"({"profile":{"info_cache":{"beta":{},"Alpha":{},"profile 3":{},
                           "Profile 20":{}}}})",
            {"Alpha=Alpha", "beta=beta", "profile 3=profile 3", "Profile 20=Profile 20"}},
        LocalStateCase{"folders differing only in case keep a fixed order",
                       R"({"profile":{"info_cache":{"work":{},"Work":{},"Default":{}}}})",
                       {"Default=Default", "Work=Work", "work=work"}},
        LocalStateCase{"display name falls back through gaia names, trimmed",
                       R"({"profile":{"info_cache":{
                           "A":{"name":"  \n","gaia_given_name":" Ann ","gaia_name":"Ann Lee"},
                           "B":{"name":42,"gaia_given_name":null,"gaia_name":"Bo Park"},
                           "C":{"name":"","gaia_given_name":"\t","gaia_name":""},
                           "D":{"name":"\u00a0Dev\u2003"}}}})",
                       {"A=Ann", "B=Bo Park", "C=C", "D=Dev"}},
        LocalStateCase{"guest and ephemeral profiles are left out only when true",
                       R"({"profile":{"info_cache":{"Default":{"is_guest":false},
                           "Profile 1":{"is_guest":true},"Profile 2":{"is_ephemeral":true},
                           "Profile 3":{"is_ephemeral":1,"is_guest":"true"}}}})",
                       {"Default=Default", "Profile 3=Profile 3"}},
        LocalStateCase{"members that are not objects are left out",
                       R"({"profile":{"info_cache":{"Default":"Me","Profile 1":[],
                           "Profile 2":{"name":"Two"}}}})",
                       {"Profile 2=Two"}},
        LocalStateCase{"a repeated key counts with its last value",
                       R"({"profile":{"info_cache":{"Default":{"name":"Old"}}},
                           "profile":{"profiles_order":[7],"profiles_order":["B","A"],
                           "info_cache":{"A":{"name":"Ann","name":7,"is_guest":true,
                           "is_guest":false},"B":{"name":"Bo"},"C":{},"C":"gone"}}})",
                       {"B=Bo", "A=A"}},
        LocalStateCase{"empty file", "", {}},
        LocalStateCase{
            "truncated file", R"({"profile":{"info_cache":{"Default":{"name":"Me"})", {}},
        LocalStateCase{"invalid JSON", "profile = Default", {}},
        LocalStateCase{"top level is a list", R"([{"profile":{"info_cache":{"Default":{}}}}])", {}},
        LocalStateCase{"no info_cache", R"({"profile":{"profiles_order":["Default"]}})", {}},
        LocalStateCase{
            "info_cache is not an object", R"({"profile":{"info_cache":["Default"]}})", {}},
        LocalStateCase{"profile is not an object", R"({"profile":"Default"})", {}}),
    [](const testing::TestParamInfo<LocalStateCase> &info) {
        return "case" + std::to_string(info.index);
    });

QByteArray nested(int depth) {
    return QByteArray("{\"a\":").repeated(depth) + "1" + QByteArray("}").repeated(depth);
}

TEST(ParseLocalStateBounds, DeeplyNestedFilesAreReadWithoutCrashing) {
    constexpr int fiveMegabytes = 5 * 1024 * 1024;
    const int depth = fiveMegabytes / 6;

    EXPECT_TRUE(profilesIn(nested(depth)).isEmpty());
    EXPECT_TRUE(profilesIn(QByteArray("[").repeated(fiveMegabytes)).isEmpty());

    // Deep values beside and inside the profiles do not hide them.
    const QByteArray localState = R"({"extensions":)" + nested(depth) +
                                  R"(,"profile":{"info_cache":{"Default":{"name":"Me","extra":)" +
                                  nested(depth) + R"(},"Profile 1":{"name":)" + nested(depth) +
                                  R"(}}}})";
    EXPECT_EQ(profilesIn(localState),
              (QStringList{QStringLiteral("Default=Me"), QStringLiteral("Profile 1=Profile 1")}));
}

TEST(ParseLocalStateBounds, ManyProfilesAreReadInOnePass) {
    QByteArray infoCache;
    constexpr int count = 50'000;
    for (int index = 1; index <= count; ++index)
        infoCache += "\"Profile " + QByteArray::number(index) + "\":{\"name\":\"P\"},";
    infoCache.chop(1);
    const QList<ChromiumProfile> profiles =
        ChromiumProfile::parseLocalState(R"({"profile":{"info_cache":{)" + infoCache + "}}}");
    ASSERT_EQ(profiles.size(), count);
    EXPECT_EQ(profiles.first().directory, QStringLiteral("Profile 1"));
    EXPECT_EQ(profiles.last().directory, QStringLiteral("Profile 50000"));
}

} // namespace
