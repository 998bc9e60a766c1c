#pragma once

class QAbstractItemView;

// Screen readers meet a settings list whose rows are widgets (one per row, set with
// setIndexWidget or setItemWidget) as a list of those rows: each row is one item, read by its
// accessible name, and the controls inside it (its switch) are the item's children, so they can
// be reached and pressed. Without this the list offers only its model's display texts.
namespace RowListAccessibility {

void exposeRows(QAbstractItemView *view);

} // namespace RowListAccessibility
