#pragma once

#include <functional>

// When the X server ends or the display goes away, Xlib (for Vorlotap's own connections) or Qt
// (for its connection) ends the process: the log then says so.
void logWhenTheX11DisplayIsLost();

// What goes with the process when the display goes away: `nameLost` runs on the main thread right
// after the line that says the display went away, and names in the log what could not be done.
// Empty forgets it; set only while what it names exists.
void nameWhatIsLostWithTheX11Display(std::function<void()> nameLost);
