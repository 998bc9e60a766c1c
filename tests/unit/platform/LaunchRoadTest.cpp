#include "platform/linux/LaunchRoad.h"

#include <gtest/gtest.h>

namespace {

using LaunchRoad::Road;

TEST(LaunchRoad, OnlyWhatTheExecLineAloneCanDoTakesTheDirectRoad) {
    const struct {
        const char *what;
        LaunchRoad::Entry entry;
        Road road;
    } cases[] = {
        {"a browser with %u", {QStringLiteral("firefox %u")}, Road::direct},
        {"a browser with %U and options", {QStringLiteral("chrome --new-window %U")}, Road::direct},
        {"Flatpak's forwarding markers",
         {QStringLiteral("flatpak run --file-forwarding org.example.B @@u %U @@")},
         Road::direct},
        {"a literal percent beside %u", {QStringLiteral("browser --zoom=100%% %u")}, Road::direct},
        {"D-Bus activatable", {QStringLiteral("browser %u"), true}, Road::gio},
        {"Terminal=true", {QStringLiteral("lynx %u"), false, true}, Road::gio},
        {"a working folder",
         {QStringLiteral("browser %u"), false, false, QStringLiteral("/opt")},
         Road::gio},
        {"files only (%f)", {QStringLiteral("viewer %f")}, Road::gio},
        {"an icon field code", {QStringLiteral("browser %i %u")}, Road::gio},
        {"a name field code", {QStringLiteral("browser --class=%c %U")}, Road::gio},
        {"the entry's own path", {QStringLiteral("browser %k %u")}, Road::gio},
        {"no field code", {QStringLiteral("browser")}, Road::gio},
        {"deprecated codes beside %u",
         {QStringLiteral("browser %d %D %n %N %v %m %u")},
         Road::direct},
        {"a deprecated code in quotes", {QStringLiteral("browser \"%d\" %U")}, Road::direct},
        {"a deprecated code beside a name code", {QStringLiteral("browser %d %c %u")}, Road::gio},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchRoad::forEntry(c.entry), c.road) << c.what;
}

TEST(LaunchRoad, OnlyAnEntryThatTakesTheLinkCarriesIt) {
    const QString web = QStringLiteral("https://example.org/");
    const QString file = QStringLiteral("file:///tmp/page.html");
    const struct {
        const char *what;
        LaunchRoad::Entry entry;
        QString link;
        bool carries;
    } cases[] = {
        {"%u", {QStringLiteral("browser %u")}, web, true},
        {"%U in quotes", {QStringLiteral("browser \"%U\"")}, web, true},
        {"%u on GIO's road", {QStringLiteral("lynx %u"), false, true}, web, true},
        {"files only", {QStringLiteral("viewer %f")}, web, false},
        {"files only, a file link", {QStringLiteral("viewer %F")}, file, true},
        {"no field code", {QStringLiteral("browser")}, web, false},
        {"no field code, a file link", {QStringLiteral("browser")}, file, false},
        {"D-Bus activation takes links itself", {QStringLiteral("browser"), true}, web, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchRoad::carriesLink(c.entry, c.link), c.carries) << c.what;
}

} // namespace
