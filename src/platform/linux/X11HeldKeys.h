#pragma once

#include <QList>

// The X key codes of the keys held down now, modifiers (Shift, Control, Alt...) left out. Empty
// when Qt does not run on X11.
QList<quint32> x11HeldKeys();
