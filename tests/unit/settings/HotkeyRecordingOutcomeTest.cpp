#include "settings/HotkeyRecordingSession.h"

#include <gtest/gtest.h>

namespace {

using M = HotkeyModifier;
using Outcome = HotkeyRecordingSession::KeyOutcome;

constexpr std::uint64_t shift = 0x20000, control = 0x40000, option = 0x80000, command = 0x100000,
                        capsLock = 0x10000, numericPad = 0x200000, function = 0x800000;

Outcome recorded(std::uint16_t keyCode, QList<M> modifiers) {
    return {Outcome::Kind::record, HotkeyShortcut{keyCode, modifiers}};
}
const Outcome cancelled{Outcome::Kind::cancel, std::nullopt};
Outcome refused(std::uint16_t keyCode, QList<M> modifiers) {
    return {Outcome::Kind::refuse, HotkeyShortcut{keyCode, modifiers}};
}

TEST(HotkeyRecordingOutcome, EscCancelsAPlainKeyIsRefusedAndAModifiedKeyIsRecorded) {
    const struct {
        const char *what;
        std::uint16_t keyCode;
        std::uint64_t flags;
        Outcome outcome;
    } cases[] = {
        {"Esc", 53, 0, cancelled},
        {"Esc with modifiers", 53, control | option | shift | command, cancelled},
        {"a plain letter", 40, 0, refused(40, {})},
        {"a letter with Caps Lock", 40, capsLock, refused(40, {})},
        {"a keypad digit", 83, numericPad, refused(83, {})},
        {"F5 with Fn", 96, function, refused(96, {})},
        // Shift alone would take that capital from every application.
        {"Shift and a letter", 40, shift, refused(40, {M::shift})},
        {"Shift and Space", 49, shift, refused(49, {M::shift})},
        {"Shift and F5", 96, shift, recorded(96, {M::shift})},
        {"Shift and an arrow", 126, shift | numericPad | function, recorded(126, {M::shift})},
        {"Ctrl+Alt+K", 40, control | option, recorded(40, {M::control, M::option})},
        {"Ctrl+Alt+Space", 49, option | control, recorded(49, {M::control, M::option})},
        {"canonical order", 0, command | shift | control,
         recorded(0, {M::control, M::shift, M::command})},
        {"Caps Lock is ignored", 40, command | capsLock, recorded(40, {M::command})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotkeyRecordingSession::outcomeOf(c.keyCode, c.flags), c.outcome) << c.what;
}

TEST(HotkeyRecordingOutcome, ARefusalSaysWhatTheShortcutNeeds) {
    const struct {
        const char *what;
        std::optional<HotkeyShortcut> pressed;
        const char *hint;
    } cases[] = {
        {"Shift and a letter", HotkeyShortcut{40, {M::shift}}, "Add Ctrl, Alt or Super"},
        {"Shift and Space", HotkeyShortcut{49, {M::shift}}, "Add Ctrl, Alt or Super"},
        {"a plain digit", HotkeyShortcut{18, {}}, "Add Ctrl, Alt or Super"},
        {"a plain keypad digit", HotkeyShortcut{83, {}}, "Add Ctrl, Alt or Super"},
        // Keys that type nothing take Shift as well.
        {"a plain F5", HotkeyShortcut{96, {}}, "Add a modifier"},
        {"a plain Return", HotkeyShortcut{36, {}}, "Add a modifier"},
        {"a key without a name", std::nullopt, "Not that key"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotkeyRecordingSession::refusalHint(c.pressed).toStdString(), c.hint) << c.what;
}

} // namespace
