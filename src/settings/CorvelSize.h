#pragma once

#include "model/AppConfig.h"

#include <QString>

// The picker-size values behind the size controls.
namespace CorvelSize {

constexpr double minimumScale = 0.6;
constexpr double maximumScale = 1.6;
constexpr double step = 0.05;
constexpr int stepsPerUnit = 20;

// A finite value clamped into 0.6…1.6; anything else is 1.0.
double storedScale(double value);
// The scale as a whole percentage, halves away from zero: "105%".
QString percentText(double scale);
// Whether "Reset to default" has anything to reset.
bool canReset(double scale);
// Whether "Preview corvel" has anything to show.
bool canPreview(const AppConfig &config);
// The slider's steps: 12 (0.6) to 32 (1.6).
int sliderValue(double scale);
// Exactly the decimal of the step (1.15, never 1.1500000000000001): it lands in config.json.
double scaleOfSliderValue(int value);

} // namespace CorvelSize
