#pragma once

class QSlider;

// A slider whose steps stand for percentages (the corvel size: step 12 is 60%): a screen reader
// reads and sets the percentage shown beside it, not the step. Setting it waits, as the keys do,
// while a modal dialog blocks its window.
namespace PercentSliderAccessibility {

void expose(QSlider *slider, int percentPerStep);

} // namespace PercentSliderAccessibility
