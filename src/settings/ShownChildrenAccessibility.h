#pragma once

// Screen readers meet only the widgets a user can see. Qt lists every child widget of a container
// in the accessibility tree, hidden ones included (only marked invisible), so a reader walking the
// window meets the paused pill, the configuration banner or a stack's other page although none is
// on screen. Once installed, a hidden widget, and all inside it, is no child of its container:
// plain widgets and frames list their shown children only, a stacked widget its current page.
namespace ShownChildrenAccessibility {

void install();

} // namespace ShownChildrenAccessibility
