#pragma once
// Which repaints of a board's aids go to the screen at once and which can
// wait for the program's next idle moment. The window system puts the
// smallest rectangle that holds everything drawn since it last did so on the
// screen in one go: an outline along the screen's edges taken off in the same
// step as a small new one is drawn makes that rectangle the whole screen, a
// frame's copy in the middle of a drag.
#include <span>
#include <vector>

#include "core/image.h"
#include "core/overlay.h"

namespace core {

struct RepaintOrder {
  std::vector<Rect> now;
  std::vector<Rect> later;  // empty when waiting would not spare a large rectangle
};

// `areas` (from RepaintAreas) for the change to the items `after`: what lies
// inside the new items' bounding rectangle is shown at once, and so is the
// rest unless it would make the rectangle shown more than twice as large.
RepaintOrder OrderRepaints(const std::vector<Rect>& areas, std::span<const OverlayItem> after);

}  // namespace core
