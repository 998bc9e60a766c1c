#pragma once

// Whether a compositing manager runs on the X screen Qt uses (it owns the screen's
// "_NET_WM_CM_Sn" selection). Without one, windows cannot be see-through and shaped windows
// stand in. False when Qt does not run on X11.
bool x11CompositorRunning();
