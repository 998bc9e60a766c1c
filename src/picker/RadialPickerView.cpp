#include "picker/RadialPickerView.h"

#include "picker/PickerLayout.h"

int RadialPickerView::sliceCount() const {
    return static_cast<int>(targets.size()) + (hasCopySlice() ? 1 : 0);
}

PickerLayout RadialPickerView::layout() const {
    return PickerLayout(sliceCount(), pickerScale);
}

std::optional<QString> RadialPickerView::highlightedName() const {
    if (!highlightedIndex)
        return std::nullopt;
    const int index = *highlightedIndex;
    if (hasCopySlice() && index == targets.size())
        return QStringLiteral("Copy Link");
    if (index >= 0 && index < targets.size())
        return targets[index].name;
    return std::nullopt;
}

CenterReadout RadialPickerView::centerReadout() const {
    const PickerLayout geometry = layout();
    return {geometry.centerSize, geometry.scale, host,
            highlightedName(),   centerHovered,  centerActionMode(copyLinkControl)};
}

std::optional<QString> RadialPickerView::numberLabel(int index) {
    if (index < 0 || index >= 10)
        return std::nullopt;
    return index == 9 ? QStringLiteral("0") : QString::number(index + 1);
}

bool RadialPickerView::sameValues(const RadialPickerView &other) const {
    return targets == other.targets && host == other.host &&
           highlightedIndex == other.highlightedIndex && centerHovered == other.centerHovered &&
           chosenIndex == other.chosenIndex && revealed == other.revealed &&
           showsNumbers == other.showsNumbers && pickerScale == other.pickerScale &&
           copyLinkControl == other.copyLinkControl;
}
