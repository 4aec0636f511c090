#pragma once

namespace tw::CompositingManager {

// Whether a compositing manager runs on the display, so translucent windows blend with what lies
// beneath them (X11: the manager owns the _NET_WM_CM_S0 selection). False off X11.
bool isRunning();

}  // namespace tw::CompositingManager
