#include "model/HotkeyShortcut.h"
#include "model/CopyLinkControl.h"

#include <gtest/gtest.h>

namespace {

using M = HotkeyModifier;

TEST(HotkeyShortcutValues, DisplayStringShowsNormalisedSymbolsThenTheKey) {
    const struct {
        HotkeyShortcut shortcut;
        const char *shown;
    } cases[] = {
        {HotkeyShortcut::defaultShortcut(), "⌃⌥Space"},
        {{40, {M::command, M::shift}}, "⇧⌘K"},
        {{122, {}}, "F1"},
        {{49, {M::command, M::control, M::command}}, "⌃⌘Space"},
        {{55, {M::option}}, "⌥Key 55"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(test.shortcut.displayString().toStdString(), test.shown);
    }
}

TEST(HotkeyShortcutValues, KeyNames) {
    const struct {
        int keyCode;
        const char *name;
    } cases[] = {
        {0, "A"},       {10, "Key 10"},       {22, "6"},
        {36, "Return"}, {42, "\\"},           {50, "`"},
        {52, "Key 52"}, {53, "Esc"},          {55, "Key 55"},
        {64, "F17"},    {76, "Keypad Enter"}, {89, "Keypad 7"},
        {90, "Key 90"}, {91, "Keypad 8"},     {117, "Forward Delete"},
        {126, "↑"},     {127, "Key 127"},     {200, "Key 200"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(HotkeyShortcut::keyName(test.keyCode).toStdString(), test.name);
    }
}

TEST(HotkeyShortcutValues, EveryDocumentedKeyHasItsOwnName) {
    QStringList named;
    for (int code = 0; code <= 126; ++code) {
        const QString name = HotkeyShortcut::keyName(code);
        if (!name.startsWith(QLatin1String("Key "))) {
            EXPECT_FALSE(named.contains(name)) << name.toStdString();
            named.append(name);
        }
    }
    EXPECT_EQ(named.size(), 99);
}

TEST(HotkeyModifierValues, NamesSymbolsAndMasks) {
    const struct {
        M modifier;
        const char *name;
        const char *symbol;
        std::uint32_t carbon;
        std::uint64_t keyEvent;
    } cases[] = {
        {M::control, "control", "⌃", 0x1000, 0x40000},
        {M::option, "option", "⌥", 0x0800, 0x80000},
        {M::shift, "shift", "⇧", 0x0200, 0x20000},
        {M::command, "command", "⌘", 0x0100, 0x100000},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(caseName(test.modifier).toStdString(), test.name);
        EXPECT_EQ(hotkeyModifierNamed(QString::fromLatin1(test.name)), test.modifier);
        EXPECT_EQ(symbol(test.modifier).toStdString(), test.symbol);
        EXPECT_EQ(carbonMask(test.modifier), test.carbon);
        EXPECT_EQ(keyEventFlag(test.modifier), test.keyEvent);
    }
    EXPECT_EQ(hotkeyModifierNamed(QStringLiteral("Control")), std::nullopt);
    EXPECT_EQ(carbonMask(QList<M>{M::shift, M::command}), 0x0300u);
    EXPECT_EQ(carbonMask(QList<M>{M::control, M::option, M::shift, M::command}), 0x1B00u);
}

TEST(HotkeyModifierValues, NormalizedKeepsEachModifierOnceInCanonicalOrder) {
    EXPECT_EQ(normalized({M::command, M::control, M::command}), (QList<M>{M::control, M::command}));
    EXPECT_EQ(normalized({M::shift, M::option, M::command, M::control}),
              (QList<M>{M::control, M::option, M::shift, M::command}));
    EXPECT_EQ(normalized({}), QList<M>{});
}

TEST(CopyLinkControlValues, CopyShortcutNeedsCommandOrControlAndTheCKey) {
    const struct {
        QString characters;
        bool command;
        bool control;
        bool copies;
    } cases[] = {
        {QStringLiteral("c"), true, false, true},
        {QStringLiteral("C"), true, false, true},
        {QString(QChar(0x0003)), false, true, true},
        {QStringLiteral("c"), false, true, true},
        {QStringLiteral("c"), false, false, false},
        {QStringLiteral("v"), true, false, false},
        {QString(), true, true, false},
        {QStringLiteral("cc"), true, false, false},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(isCopyShortcut(test.characters, test.command, test.control), test.copies)
            << test.characters.toStdString() << test.command << test.control;
    }
}

TEST(CopyLinkControlValues, CaseNamesAreExact) {
    for (CopyLinkControl control :
         {CopyLinkControl::none, CopyLinkControl::centerButton, CopyLinkControl::wheelSlice}) {
        EXPECT_EQ(copyLinkControlNamed(caseName(control)), control);
    }
    EXPECT_EQ(caseName(CopyLinkControl::centerButton), QStringLiteral("centerButton"));
    EXPECT_EQ(copyLinkControlNamed(QStringLiteral("centerbutton")), std::nullopt);
}

} // namespace

TEST(HotkeyShortcutValues, AGlobalShortcutNeedsAModifierBesidesShiftOnAKeyThatTypes) {
    const struct {
        const char *what;
        HotkeyShortcut shortcut;
        bool leavesTypingAlone;
    } cases[] = {
        {"default", HotkeyShortcut::defaultShortcut(), true},
        {"no modifier", {40, {}}, false},
        {"shift on a letter", {40, {M::shift}}, false},
        {"shift on a digit", {18, {M::shift}}, false},
        {"shift on space", {49, {M::shift}}, false},
        {"shift on a keypad digit", {83, {M::shift}}, false},
        {"shift twice on a letter", {40, {M::shift, M::shift}}, false},
        {"shift on an arrow", {126, {M::shift}}, true},
        {"shift on F5", {96, {M::shift}}, true},
        {"shift on return", {36, {M::shift}}, true},
        {"shift on tab", {48, {M::shift}}, true},
        {"shift on keypad enter", {76, {M::shift}}, true},
        {"shift and control on a letter", {40, {M::shift, M::control}}, true},
        {"command on a letter", {40, {M::command}}, true},
    };
    for (const auto &test : cases)
        EXPECT_EQ(test.shortcut.leavesTypingAlone(), test.leavesTypingAlone) << test.what;
}
