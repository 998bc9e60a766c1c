#include "picker/CirclePreviewView.h"

#include "picker/RadialPickerWidget.h"

#include <QtMath>
#include <algorithm>

PickerLayout CirclePreview::referenceLayout() const {
    const int slices =
        static_cast<int>(targets.size()) + (copyLinkControl == CopyLinkControl::wheelSlice ? 1 : 0);
    return PickerLayout(std::max(slices, 1), PickerLayout::maximumScale);
}

double CirclePreview::factor() const {
    const PickerLayout reference = referenceLayout();
    return side / (2 * reference.discRadius + 60 * reference.scale);
}

std::optional<int> CirclePreview::highlightedIndex() const {
    if (!highlightedID)
        return std::nullopt;
    for (int i = 0; i < targets.size(); ++i)
        if (targets[i].id == *highlightedID)
            return i;
    return std::nullopt;
}

RadialPickerView CirclePreview::pickerView() const {
    RadialPickerView view;
    view.targets = targets;
    view.icon = icon;
    view.host = exampleHost();
    view.highlightedIndex = highlightedIndex();
    view.centerHovered = false;
    view.chosenIndex = std::nullopt;
    view.revealed = true;
    view.showsNumbers = true;
    view.pickerScale = pickerScale;
    view.copyLinkControl = copyLinkControl;
    return view;
}

CirclePreviewView::CirclePreviewView(QWidget *parent)
    : QWidget(parent), picker(new RadialPickerWidget(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Drawn over the settings window's own background, not wiped to transparent black.
    picker->setAttribute(Qt::WA_TranslucentBackground, false);
    picker->setView(current.pickerView());
    picker->settleAnimations();
}

void CirclePreviewView::setPreview(CirclePreview preview) {
    current = std::move(preview);
    const int side = qCeil(current.side);
    setFixedSize(side, side);
    picker->setGeometry(0, 0, side, side);
    picker->setContentScale(current.factor());
    picker->setView(current.pickerView());
    updateGeometry();
}

QSize CirclePreviewView::sizeHint() const {
    const int side = qCeil(current.side);
    return {side, side};
}

void CirclePreviewView::resizeEvent(QResizeEvent *) {
    picker->setGeometry(rect());
}
