#include "platform/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Request = CommandLine::Request;

TEST(CommandLine, OptionsStandFirstAndAnythingElseIsForTheInstance) {
    const struct {
        QStringList arguments;
        Request request;
        const char *problem; // a fragment of why, for misuse
    } cases[] = {
        {{}, Request::instance, ""},
        {{"https://x.test/"}, Request::instance, ""},
        {{"notes.webloc", "https://x.test/"}, Request::instance, ""},
        {{"--text"}, Request::instance, ""},
        {{"--", "--version"}, Request::instance, ""},
        {{"--", "-h"}, Request::instance, ""},
        {{"-"}, Request::instance, ""},
        {{"https://x.test/", "--help"}, Request::instance, ""},
        {{"--help"}, Request::help, ""},
        {{"-h"}, Request::help, ""},
        {{"--help", "https://x.test/"}, Request::help, ""},
        {{"--version"}, Request::version, ""},
        {{"--text", "https://x.test/"},
         Request::misuse,
         "--text reads the text from standard input"},
        {{"--text", "--"}, Request::misuse, "takes no arguments"},
        {{"--versions"}, Request::misuse, "unknown option --versions"},
        {{"-x"}, Request::misuse, "unknown option -x"},
    };
    for (const auto &c : cases) {
        const CommandLine read = CommandLine::read(c.arguments);
        EXPECT_EQ(read.request, c.request) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(read.problem.contains(QString::fromUtf8(c.problem)))
            << c.arguments.join(u' ').toStdString() << ": " << read.problem.toStdString();
        EXPECT_EQ(read.problem.isEmpty(), c.request != Request::misuse)
            << c.arguments.join(u' ').toStdString();
    }
}

} // namespace
