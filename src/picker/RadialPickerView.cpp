#include "picker/RadialPickerView.h"

#include "picker/PickerLayout.h"
#include "picker/PickerText.h"

int RadialPickerView::sliceCount() const {
    return static_cast<int>(targets.size()) + (hasCopySlice() ? 1 : 0);
}

PickerLayout RadialPickerView::layout() const {
    return PickerLayout(sliceCount(), pickerScale).reduced(fitFactor);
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

// The texts are cut to what the centre can show before anything lays them out, compares them or
// keys a cached image by them: a name of millions of characters costs no more than a short one.
CenterReadout RadialPickerView::centerReadout() const {
    const PickerLayout geometry = layout();
    std::optional<QString> name = highlightedName();
    if (name)
        name = elidedToShownLength(*name, Qt::ElideRight);
    return {geometry.centerSize,
            geometry.scale,
            elidedToShownLength(host, Qt::ElideMiddle),
            name,
            centerHovered,
            centerActionMode(copyLinkControl)};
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
           copyLinkControl == other.copyLinkControl && fitFactor == other.fitFactor;
}
