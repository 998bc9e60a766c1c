#pragma once

class QSlider;

// A slider whose steps stand for percentages (the corvel size: step 12 is 60%): a screen reader
// reads and sets the percentage shown beside it, not the step.
namespace PercentSliderAccessibility {

void expose(QSlider *slider, int percentPerStep);

} // namespace PercentSliderAccessibility
