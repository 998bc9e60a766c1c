/*
 * Copies the model into the drawing's view, always turning slice numbers on and looking icons up
 * by target identifier.
 */
#include "picker/PickerModel.h"

RadialPickerView PickerModel::view() const {
    RadialPickerView view;
    view.targets = targets;
    // The lambda owns a copy of the hash; an identifier missing from it gives a null QImage.
    view.icon = [icons = icons](const BrowserTarget &target) { return icons.value(target.id); };
    view.host = host;
    view.highlightedIndex = highlightedIndex;
    view.centerHovered = centerHovered;
    view.chosenIndex = chosenIndex;
    view.revealed = revealed;
    view.showsNumbers = true;
    view.pickerScale = pickerScale;
    view.copyLinkControl = copyLinkControl;
    view.fitFactor = fitFactor;
    return view;
}
