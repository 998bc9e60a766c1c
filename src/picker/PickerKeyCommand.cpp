#include "picker/PickerKeyCommand.h"

#include "model/CopyLinkControl.h"

namespace {

using Command = PickerKeyCommand;

Command openHighlighted(std::optional<int> highlightedIndex) {
    return highlightedIndex ? Command::select(*highlightedIndex) : Command::none();
}

Command moveByTab(int count, std::optional<int> highlightedIndex, bool backwards) {
    if (count == 0)
        return Command::none();
    if (!highlightedIndex)
        return Command::highlight(backwards ? count - 1 : 0);
    const int step = backwards ? count - 1 : 1;
    return Command::highlight((*highlightedIndex + step) % count);
}

Command moveToward(const PickerLayout &layout, PickerLayout::ArrowDirection direction) {
    const std::optional<int> slice = layout.sliceIndexToward(direction);
    return slice ? Command::highlight(*slice) : Command::none();
}

Command openByDigit(const PickerLayout &layout, const std::optional<QString> &characters) {
    if (!characters || characters->isEmpty())
        return Command::none();
    const std::optional<int> slice = layout.sliceIndexForDigit(characters->front());
    return slice ? Command::select(*slice) : Command::none();
}

} // namespace

PickerKeyCommand PickerKeyCommand::forKey(const VirtualKeyEvent &key, const PickerLayout &layout,
                                          std::optional<int> highlightedIndex) {
    const bool command = key.has(VirtualKeyEvent::commandFlag);
    const bool control = key.has(VirtualKeyEvent::controlFlag);
    if (isCopyShortcut(key.characters.value_or(QString()), command, control))
        return copy();
    if (command)
        return key.characters == QStringLiteral(".") ? cancel() : none();

    using Direction = PickerLayout::ArrowDirection;
    switch (key.keyCode) {
    case VirtualKeyEvent::returnKey:
    case VirtualKeyEvent::space:
    case VirtualKeyEvent::keypadEnter:
        return openHighlighted(highlightedIndex);
    case VirtualKeyEvent::tab:
        return moveByTab(layout.count, highlightedIndex, key.has(VirtualKeyEvent::shiftFlag));
    case VirtualKeyEvent::escape:
        return cancel();
    case VirtualKeyEvent::leftArrow:
        return moveToward(layout, Direction::left);
    case VirtualKeyEvent::rightArrow:
        return moveToward(layout, Direction::right);
    case VirtualKeyEvent::downArrow:
        return moveToward(layout, Direction::down);
    case VirtualKeyEvent::upArrow:
        return moveToward(layout, Direction::up);
    default:
        return openByDigit(layout, key.characters);
    }
}
