#pragma once
// What lies on the screen now, as the rectangles of the windows of other
// programs and of their controls: read without waiting for any of them.
#include <cstddef>

#include "core/window_list.h"
#include "runtime/units.h"

namespace rt {

// The visible top-level windows in z-order, topmost first, with their visible
// child windows (pre-order, siblings topmost first). Left out: every window
// of this process (`own`, the capture window, among them), minimised and
// cloaked ones, layered ones drawn fully transparent, click-through ones, and
// any that nothing of is left after clipping. A top-level window counts with
// its visible frame (without the invisible resize borders and shadow where
// the system tells them), clipped to `screen`; a child with its window
// rectangle clipped to its parent's. Every rectangle, `screen` included, is
// in the client pixels of the capture window, whose client area starts at
// `clientOrigin` on the screen. The walk stops, keeping what it found, once
// `budgetMs` milliseconds have passed or `budgetNodes` nodes were found.
core::WindowList VisibleWindows(NativeHandle own, core::PointRecord clientOrigin, core::Rect screen,
                                int budgetMs, std::size_t budgetNodes);

// Every window the runtime's start found on the primary screen, right after
// it took the screen's picture, in screen pixels; handed over on the first
// call, the windows of that moment. Nothing when none were found.
core::WindowList StartWindows();
// Notes them: the runtime's start does it after the picture, before any
// window of its own exists.
void TakeStartWindows();

}  // namespace rt
