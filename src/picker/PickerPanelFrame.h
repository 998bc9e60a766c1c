#pragma once

#include "picker/PickerLayout.h"
#include "platform/ScreenGeometry.h"

#include <QPointF>
#include <QRectF>

// Where the picker's panel goes for a pointer position: the disc centred on the pointer, pushed
// inside the work area of the screen that holds the pointer, with a transparent margin of
// 30 × scale around the disc. The origin is on whole pixels; the side is not rounded.
QRectF pickerPanelFrame(QPointF pointer, const PickerLayout &layout, const ScreenGeometry &screens);
