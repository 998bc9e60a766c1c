#pragma once

#include "picker/PickerLayout.h"
#include "platform/ScreenGeometry.h"

#include <QPointF>
#include <QRectF>

// The area the picker shows in for a pointer position: the work area of the screen that holds
// the pointer, else that of the primary screen; with no screen at all, 1000 × 1000 around it.
QRectF pickerWorkArea(QPointF pointer, const ScreenGeometry &screens);

// Where the picker's panel goes for a pointer position: the disc centred on the pointer, pushed
// inside the work area of the screen that holds the pointer, with a transparent margin of
// 30 × scale around the disc. The origin is on whole pixels; the side is not rounded.
QRectF pickerPanelFrame(QPointF pointer, const PickerLayout &layout, const ScreenGeometry &screens);
