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
const Outcome refused{Outcome::Kind::refuse, std::nullopt};

TEST(HotkeyRecordingOutcome, EscCancelsAPlainKeyIsRefusedAndAModifiedKeyIsRecorded) {
    const struct {
        const char *what;
        std::uint16_t keyCode;
        std::uint64_t flags;
        Outcome outcome;
    } cases[] = {
        {"Esc", 53, 0, cancelled},
        {"Esc with modifiers", 53, control | option | shift | command, cancelled},
        {"a plain letter", 40, 0, refused},
        {"a letter with Caps Lock", 40, capsLock, refused},
        {"a keypad digit", 83, numericPad, refused},
        {"F5 with Fn", 96, function, refused},
        // Shift alone would take that capital from every application.
        {"Shift and a letter", 40, shift, refused},
        {"Shift and Space", 49, shift, refused},
        {"Shift and F5", 96, shift, recorded(96, {M::shift})},
        {"Shift and an arrow", 126, shift | numericPad | function, recorded(126, {M::shift})},
        {"⌃⌥K", 40, control | option, recorded(40, {M::control, M::option})},
        {"⌃⌥Space", 49, option | control, recorded(49, {M::control, M::option})},
        {"canonical order", 0, command | shift | control,
         recorded(0, {M::control, M::shift, M::command})},
        {"Caps Lock is ignored", 40, command | capsLock, recorded(40, {M::command})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotkeyRecordingSession::outcomeOf(c.keyCode, c.flags), c.outcome) << c.what;
}

} // namespace
