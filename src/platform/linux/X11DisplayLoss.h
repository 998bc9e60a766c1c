#pragma once

// When the X server ends or the display goes away, Xlib (for Vorlotap's own connections) or Qt
// (for its connection) ends the process: the log then says so.
void logWhenTheX11DisplayIsLost();
