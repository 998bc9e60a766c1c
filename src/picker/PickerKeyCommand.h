#pragma once

#include "picker/PickerLayout.h"
#include "platform/VirtualKeyEvent.h"

#include <optional>

// What a key press means to the picker on screen.
struct PickerKeyCommand {
    enum class Kind { none, copy, cancel, select, highlight };

    Kind kind = Kind::none;
    int index = 0; // the slice, for select and highlight

    static PickerKeyCommand none() { return {}; }
    static PickerKeyCommand copy() { return {Kind::copy}; }
    static PickerKeyCommand cancel() { return {Kind::cancel}; }
    static PickerKeyCommand select(int index) { return {Kind::select, index}; }
    static PickerKeyCommand highlight(int index) { return {Kind::highlight, index}; }

    // ⌘C/⌃C copy, Esc and ⌘-period cancel, Return, Space and keypad Enter open the highlighted
    // slice, Tab/Shift-Tab and the arrows move the highlight, and a digit opens its slice at once.
    static PickerKeyCommand forKey(const VirtualKeyEvent &key, const PickerLayout &layout,
                                   std::optional<int> highlightedIndex);

    bool operator==(const PickerKeyCommand &) const = default;
};
