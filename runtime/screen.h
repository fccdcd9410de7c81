#pragma once
// The screens: the monitors and their DPI, the primary screen's size and its
// picture, and how see-through a window on it is.
#include "core/image.h"
#include "core/screens.h"
#include "runtime/units.h"

namespace rt {

class Window;

// The primary monitor in screen coordinates (its top-left corner is (0, 0)):
// what the snapshot covers.
core::Rect PrimaryScreen();
int ScreenWidth();
int ScreenHeight();
// Every monitor with its work area and DPI, the virtual screen, and where the
// client area of `window` lies on them, also before the window is first
// placed on the screen. A DPI the system cannot tell counts as 96.
core::Screens ReadScreens(const Window& window);
// How far the pointer may move between a press and a release that still
// make a click rather than a drag, in each direction.
int DragDistanceX();
int DragDistanceY();
// The whole primary screen, pointer not drawn; an empty image when the picture
// cannot be made. The first call hands over the picture taken when the runtime
// started, so that it shows the screen as the user left it; later calls take
// it anew.
core::Image ScreenSnapshot();
// Takes that first picture: the runtime's start does it before anything else.
void TakeStartSnapshot();

// Draws the window with a constant opacity from 0 (invisible) to 255; values
// outside that range count as 255.
void SetWindowTransparency(NativeHandle window, int opacity);

}  // namespace rt
