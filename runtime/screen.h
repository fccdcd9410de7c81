#pragma once
// The primary screen: its size, its picture, and how see-through a window on it is.
#include "core/picture_bytes.h"
#include "runtime/units.h"

namespace rt {

int ScreenWidth();
int ScreenHeight();
// The whole primary screen as picture bytes, pointer not drawn; empty when the
// picture cannot be made.
core::PictureBytes ScreenSnapshot();

// Draws the window with a constant opacity from 0 (invisible) to 255; values
// outside that range count as 255.
void SetWindowTransparency(NativeHandle window, int opacity);

}  // namespace rt
