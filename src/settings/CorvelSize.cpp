#include "settings/CorvelSize.h"

#include <cmath>

namespace CorvelSize {

double storedScale(double value) {
    if (!std::isfinite(value))
        return 1.0;
    return std::min(std::max(value, minimumScale), maximumScale);
}

QString percentText(double scale) {
    return QString::number(static_cast<long long>(std::round(scale * 100))) + u'%';
}

bool canReset(double scale) {
    return !(std::abs(scale - 1) < 0.001);
}

bool canPreview(const AppConfig &config) {
    return !config.enabledTargets().isEmpty();
}

int sliderValue(double scale) {
    return int(std::lround(storedScale(scale) / step));
}

double scaleOfSliderValue(int value) {
    // A division rounds once, to the double nearest the decimal; `value * step` rounds twice.
    return storedScale(double(value) / stepsPerUnit);
}

} // namespace CorvelSize
