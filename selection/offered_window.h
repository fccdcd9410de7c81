#pragma once
// Before any drag, the window or control under the pointer is offered: its
// rectangle is outlined, a click selects it, and the wheel steps out to the
// window around it and back in. Over no window the whole screen is offered.
#include "core/image.h"

// The rectangle offered at the last pointer position (the whole screen
// when the pointer has not been over the picture yet, or while the windows on
// the screen are still being found).
core::Rect OfferedRectangle();
// The wheel turned by `notches`: away from the user steps out, toward the
// user back in. Over another window the steps count from there.
void StepOutBy(int notches);
