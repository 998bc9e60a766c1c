#include "platform/DesktopExec.h"

#include <gtest/gtest.h>

namespace {

struct TokenizeCase {
    const char *exec;
    std::optional<QStringList> tokens;
};

TEST(DesktopExecTest, TokenizesByTheDesktopEntryQuotingRules) {
    const TokenizeCase cases[] = {
        {"firefox %u", QStringList{"firefox", "%u"}},
        {"  firefox \t --new-window  ", QStringList{"firefox", "--new-window"}},
        {R"("/opt/My Browser/browser" %U)", QStringList{"/opt/My Browser/browser", "%U"}},
        {R"(run "a \"quoted\" \\ \$HOME \`x\`")", QStringList{"run", R"(a "quoted" \ $HOME `x`)"}},
        {R"(run --name="two words"x)", QStringList{"run", "--name=two wordsx"}},
        {R"(run "")", QStringList{"run", ""}},
        {R"(run a\ b)", QStringList{"run", "a b"}},
        {"run 'single' $VAR", QStringList{"run", "'single'", "$VAR"}},
        {R"(run "open)", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const TokenizeCase &c : cases)
        EXPECT_EQ(DesktopExec::tokenize(QString::fromUtf8(c.exec)), c.tokens) << c.exec;
}

struct CommandCase {
    const char *exec;
    QStringList options;
    std::optional<QStringList> command;
};

TEST(DesktopExecTest, PutsOurArgumentsWhereTheEntryTakesItsLinks) {
    const QString link = QStringLiteral("https://example.org/");
    const CommandCase cases[] = {
        {"/usr/bin/google-chrome-stable %U",
         {"--profile-directory=Profile 1"},
         QStringList{"/usr/bin/google-chrome-stable", "--profile-directory=Profile 1", link}},
        {"firefox-esr %u",
         {"--private-window"},
         QStringList{"firefox-esr", "--private-window", link}},
        {"browser %U --after", {}, QStringList{"browser", link, "--after"}},
        {"browser %f %u", {}, QStringList{"browser", link}},
        {"browser --icon %i %c %k %d %D %n %N %v %m %u",
         {},
         QStringList{"browser", "--icon", link}},
        {"browser --url=%u",
         {"--incognito"},
         QStringList{"browser", "--incognito", "--url=" + link}},
        {"browser 100%% %u", {}, QStringList{"browser", "100%", link}},
        {"browser %u %U", {}, QStringList{"browser", link}},
        {"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=chrome --file-forwarding "
         "com.google.Chrome @@u %U @@",
         {"--profile-directory=Default", "--incognito"},
         QStringList{"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64",
                     "--command=chrome", "--file-forwarding", "com.google.Chrome",
                     "--profile-directory=Default", "--incognito", "@@u", link, "@@"}},
        {R"(sh -c "exec browser \"\$1\"" sh %u)",
         {},
         QStringList{"sh", "-c", R"(exec browser "$1")", "sh", link}},
        {R"(browser "100%%" %u)", {}, QStringList{"browser", "100%", link}},
        // A code inside quotes is often read by a shell, where a link could run commands.
        {R"(sh -c "browser %u")", {}, std::nullopt},
        {R"(browser "--url=%u")", {}, std::nullopt},
        // A code alone in quotes is that code: the link is one argument, without quotes.
        {R"(browser "%u")", {"--incognito"}, QStringList{"browser", "--incognito", link}},
        {R"(browser --new-tab "%U" --after)",
         {},
         QStringList{"browser", "--new-tab", link, "--after"}},
        {R"(sh -c "browser %u" "%u")", {}, std::nullopt},
        {"%u browser", {}, std::nullopt},
        {"%i", {}, std::nullopt},
        {R"(browser "unclosed %u)", {}, std::nullopt},
    };
    for (const CommandCase &c : cases)
        EXPECT_EQ(DesktopExec::command(QString::fromUtf8(c.exec), c.options, link), c.command)
            << c.exec;
}

// An entry that takes files only, or nothing, cannot take a web link: starting it would lose the
// link. A local file link still reaches %f and %F, as its path.
TEST(DesktopExecTest, OnlyTheLinkCodesTakeAWebLinkAndFileCodesTakeALocalPath) {
    const QString web = QStringLiteral("https://example.org/");
    const QString file = QStringLiteral("file:///tmp/a%20b.html");
    const struct {
        const char *exec;
        QString link;
        std::optional<QStringList> command;
    } cases[] = {
        {"browser", web, std::nullopt},
        {"browser --new-window", file, std::nullopt},
        {"viewer %f", web, std::nullopt},
        {"viewer %F --after", web, std::nullopt},
        {"flatpak run org.example.Viewer @@ %F @@", web, std::nullopt},
        {"viewer %f", file, QStringList{"viewer", "/tmp/a b.html"}},
        {R"(viewer "%F")", QStringLiteral("file://localhost/tmp/x"),
         QStringList{"viewer", "/tmp/x"}},
        {"viewer %f", QStringLiteral("file://server/tmp/x"), std::nullopt},
        {"browser %u", file, QStringList{"browser", file}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DesktopExec::command(QString::fromUtf8(c.exec), {}, c.link), c.command)
            << c.exec << " " << c.link.toStdString();
        EXPECT_EQ(DesktopExec::takesLink(QString::fromUtf8(c.exec), c.link), c.command.has_value())
            << c.exec << " " << c.link.toStdString();
    }
}

TEST(DesktopExecTest, ALinkIsOneArgumentExactlyAsReceived) {
    const QString links[] = {
        QStringLiteral("https://example.org/a b?q=\"x\"&y='z'"),
        QStringLiteral("https://example.org/$(touch /tmp/pwned)`id`;rm -rf ~"),
        QStringLiteral("--incognito"),
        QStringLiteral("--user-data-dir=/tmp/evil"),
        QStringLiteral("https://example.org/%u%U%%20%i"),
        QStringLiteral("https://example.org/\\\"\t\n"),
        QStringLiteral("https://例え.jp/ü"),
    };
    for (const QString &link : links) {
        EXPECT_EQ(DesktopExec::command("browser %u", {}, link), QStringList({"browser", link}));
        EXPECT_EQ(DesktopExec::command(R"(browser "%u")", {}, link),
                  QStringList({"browser", link}));
        EXPECT_EQ(DesktopExec::command("browser --url=%U", {}, link),
                  QStringList({"browser", "--url=" + link}));
    }
}

TEST(DesktopExecTest, DropsTheDeprecatedFieldCodesAndNothingElse) {
    const struct {
        const char *exec;
        const char *expected;
    } cases[] = {
        {"browser %d %u", "browser  %u"},
        {"browser %D%N %n %v %m %U", "browser     %U"},
        {"browser \"%d\" %u", "browser  %u"},
        {"browser --zoom=100%%d %u", "browser --zoom=100%%d %u"},
        {"browser %i %c %k %f %F %u %U", "browser %i %c %k %f %F %u %U"},
        {"browser \"--name=%d x\" %u", "browser \"--name= x\" %u"},
        {"browser %", "browser %"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopExec::withoutDeprecatedCodes(QString::fromLatin1(c.exec)),
                  QString::fromLatin1(c.expected))
            << c.exec;
}

} // namespace
