#pragma once
// The windows and controls that were on the screen when its picture was
// taken, as rectangles, and which of them lies under the pointer: what a
// click before any drag selects.
#include <vector>

#include "core/image.h"
#include "core/selection_rectangle.h"

namespace core {

struct WindowNode {
  // In the capture window's client pixels; a top-level window's clipped to
  // the screen, a control's to its parent's. Never empty.
  Rect rect;
  int parent = -1;  // index of the enclosing node; -1 for a top-level window
};

// Top-level windows in z-order, topmost first; each node's children follow
// it, before its next sibling (pre-order), siblings topmost first.
using WindowList = std::vector<WindowNode>;

// The nodes under `p` from the outermost (the topmost top-level window that
// holds p) to the innermost (the topmost control, at every depth, that holds
// p). Empty when no window holds p.
std::vector<int> NodesUnder(const WindowList& windows, PointRecord p);

// The rectangle offered under the pointer: the node `stepsOut` steps out from
// the innermost one under `p` (0: the innermost), the whole `screen` when p
// is over no window or when stepped out beyond the top-level window.
// `stepsOut` is clamped to that range; the clamped value comes back in it.
Rect OfferedRectangle(const WindowList& windows, PointRecord p, int& stepsOut, Rect screen);

}  // namespace core
