#pragma once
// The primary screen: its size, its picture, and how see-through a window on it is.
#include "core/image.h"
#include "runtime/units.h"

namespace rt {

int ScreenWidth();
int ScreenHeight();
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
