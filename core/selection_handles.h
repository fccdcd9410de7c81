#pragma once
// The selection adjusted with the mouse: which part of it the pointer grips,
// the rectangle after that part is dragged, and the handles drawn on it.
#include <vector>

#include "core/image.h"
#include "core/overlay.h"
#include "core/screens.h"
#include "core/selection_rectangle.h"

namespace core {

enum class Grip {
  None,
  Inside,
  Left,
  Right,
  Top,
  Bottom,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
};

// How far from a handle's point, or from an edge's line, the pointer grips it
// (in both directions at once for a handle), at 96 DPI: Scale(kGripReach, dpi)
// on the pointer's monitor.
inline constexpr int kGripReach = 4;
// The side of a handle's square, which the reach covers, at 96 DPI:
// Scale(kHandleSide, dpi) on the monitor under the handle's point.
inline constexpr int kHandleSide = 6;

// What a press at p takes hold of: a handle within the reach of its point
// wins over an edge within the reach of its line (between the corners), an
// edge over the inside. Where a small selection puts several handles or two
// opposite edges in reach, a corner wins over an edge's middle, and of two
// alike the one on the pointer's side of the selection's middle (the left or
// the top one when the pointer is on the middle). None outside all of them.
Grip GripAt(Rect selection, PointRecord p, const Screens& screens);

// The selection after the pointer moved by (dx, dy) since the press that
// gripped it. A handle or an edge moves by exactly that (an edge only across
// its line) while the opposite side stays; dragged past the opposite side it
// flips over it, keeping the opposite column or row. The result is at least
// 1 x 1 and lies within what the capture shows (a selection may span
// monitors). Inside moves the whole selection, its size kept, as far as that
// allows. None changes nothing.
Rect DragGrip(Rect atPress, Grip grip, int dx, int dy, const Screens& screens);

// The handles' squares, a scaled kHandleSide across, centred on the outline's pen at
// the handle points (the corners and the edges' middles of the selection's
// outermost columns and rows), in the order Left, Right, Top, Bottom, TopLeft,
// TopRight, BottomLeft, BottomRight.
std::vector<Rect> HandleRects(Rect selection, const Screens& screens);

// Those squares as overlay items: `fill` framed by a one-pixel `frame`.
std::vector<OverlayItem> HandleItems(Rect selection, Pixel fill, Pixel frame,
                                     const Screens& screens);

}  // namespace core
