#include "services/DesktopEntryLines.h"

#include <gtest/gtest.h>

namespace {

using DesktopEntryLines::KeyValue;

TEST(DesktopEntryLinesTest, SetsValuesAndKeepsEveryOtherLine) {
    const struct {
        const char *name;
        QByteArray text;
        QList<KeyValue> values;
        QByteArray expected;
    } cases[] = {
        {"a value changed where it stands",
         "[Desktop Entry]\nExec=old\nHidden=false\n",
         {{"Exec", "new"}},
         "[Desktop Entry]\nExec=new\nHidden=false\n"},
        {"spaces around the equals sign",
         "[Desktop Entry]\nHidden = false\n",
         {{"Hidden", "true"}},
         "[Desktop Entry]\nHidden=true\n"},
        {"a new key after the group's last key, before a closing comment",
         "[Desktop Entry]\nExec=x\n\n# mine\n",
         {{"Hidden", "true"}},
         "[Desktop Entry]\nExec=x\nHidden=true\n\n# mine\n"},
        {"comments, translations and other groups stay",
         "# top\n[Desktop Entry]\n# on Name\nName=V\nName[de]=W\n[Desktop Action a]\nName=A\n",
         {{"Name", "Vorlotap"}},
         "# top\n[Desktop Entry]\n# on Name\nName=Vorlotap\nName[de]=W\n[Desktop Action a]\n"
         "Name=A\n"},
        {"a key of another group is not ours",
         "[Desktop Action a]\nExec=a\n[Desktop Entry]\n",
         {{"Exec", "b"}},
         "[Desktop Action a]\nExec=a\n[Desktop Entry]\nExec=b\n"},
        {"a last line without its end",
         "[Desktop Entry]\nExec=x",
         {{"Exec", "y"}},
         "[Desktop Entry]\nExec=y\n"},
        {"no group yet", "", {{"Exec", "y"}}, "[Desktop Entry]\nExec=y\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopEntryLines::withValues(c.text, c.values), c.expected) << c.name;
}

TEST(DesktopEntryLinesTest, TellsLinesBesidesTheGivenKeys) {
    const QList<QByteArray> keys = {"Exec", "Hidden"};
    const struct {
        QByteArray text;
        bool besides;
    } cases[] = {
        {"[Desktop Entry]\nExec=x\n\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=x\n# a comment\n", true},
        {"# a comment\n[Desktop Entry]\nExec=x\n", true},
        {"[Desktop Entry]\nExec=x\nX-Mine=1\n", true},
        {"[Desktop Entry]\nExec=x\n[Desktop Action a]\nExec=y\n", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DesktopEntryLines::hasLinesBesides(c.text, keys), c.besides)
            << c.text.toStdString();
}

} // namespace
