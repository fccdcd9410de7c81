#include "core/selection_handles.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace core {
namespace {

// A selection as its first and last column and row, both inside it, so that a
// side dragged onto or past the opposite one still leaves that one column
// or row: the 1 x 1 floor and the flip need no special case.
struct Span {
  int first;
  int last;
};

Span Columns(Rect r) { return {r.left, r.left + std::max(r.width, 1) - 1}; }
Span Rows(Rect r) { return {r.top, r.top + std::max(r.height, 1) - 1}; }

bool Between(int v, Span s) { return v >= s.first && v <= s.last; }

// The span after the ends that move went by `delta`, each kept within
// low..high, its ends in order again.
Span DragEnd(Span s, bool movesFirst, bool movesLast, int delta, Span limit) {
  const int low = limit.first, high = std::max(limit.last, limit.first);
  int a = std::clamp(s.first + (movesFirst ? delta : 0), low, high);
  int b = std::clamp(s.last + (movesLast ? delta : 0), low, high);
  if (a > b) std::swap(a, b);
  return {a, b};
}

// A move of the whole span by `delta`, cut short at the screen's edges but
// never pushing a span back that already lies past one.
int MoveWithin(Span s, int delta, Span limit) {
  return std::clamp(delta, std::min(limit.first - s.first, 0), std::max(limit.last - s.last, 0));
}

Rect FromSpans(Span columns, Span rows) {
  return {columns.first, rows.first, columns.last - columns.first + 1, rows.last - rows.first + 1};
}

}  // namespace

Grip GripAt(Rect selection, PointRecord p, const Screens& screens) {
  const int reach = Scale(kGripReach, screens.DpiAt(p));
  const auto Reaches = [reach](int a, int b) { return std::abs(a - b) <= reach; };
  const Span cols = Columns(selection), rows = Rows(selection);
  // The nearer of two alike is always the one on the pointer's side.
  const bool leftSide = 2 * p.x <= cols.first + cols.last;
  const bool topSide = 2 * p.y <= rows.first + rows.last;
  const int x = leftSide ? cols.first : cols.last;
  const int y = topSide ? rows.first : rows.last;
  const int middleX = cols.first + (cols.last - cols.first) / 2;
  const int middleY = rows.first + (rows.last - rows.first) / 2;
  const Grip side = leftSide ? Grip::Left : Grip::Right;
  const Grip end = topSide ? Grip::Top : Grip::Bottom;

  if (Reaches(p.x, x) && Reaches(p.y, y)) {
    if (topSide) return leftSide ? Grip::TopLeft : Grip::TopRight;
    return leftSide ? Grip::BottomLeft : Grip::BottomRight;
  }
  if (Reaches(p.x, x) && Reaches(p.y, middleY)) return side;
  if (Reaches(p.y, y) && Reaches(p.x, middleX)) return end;
  if (Reaches(p.x, x) && Between(p.y, rows)) return side;
  if (Reaches(p.y, y) && Between(p.x, cols)) return end;
  if (Between(p.x, cols) && Between(p.y, rows)) return Grip::Inside;
  return Grip::None;
}

Rect DragGrip(Rect atPress, Grip grip, int dx, int dy, const Screens& screens) {
  const Span cols = Columns(atPress), rows = Rows(atPress);
  const Rect shown = screens.Shown();
  const Span across{shown.left, shown.right() - 1}, down{shown.top, shown.bottom() - 1};
  switch (grip) {
    case Grip::None:
      return atPress;
    case Grip::Inside: {
      const int mx = MoveWithin(cols, dx, across);
      const int my = MoveWithin(rows, dy, down);
      return FromSpans({cols.first + mx, cols.last + mx}, {rows.first + my, rows.last + my});
    }
    default:
      break;
  }
  const bool left = grip == Grip::Left || grip == Grip::TopLeft || grip == Grip::BottomLeft;
  const bool right = grip == Grip::Right || grip == Grip::TopRight || grip == Grip::BottomRight;
  const bool top = grip == Grip::Top || grip == Grip::TopLeft || grip == Grip::TopRight;
  const bool bottom = grip == Grip::Bottom || grip == Grip::BottomLeft || grip == Grip::BottomRight;
  return FromSpans(DragEnd(cols, left, right, dx, across),
                   DragEnd(rows, top, bottom, dy, down));
}

std::vector<Rect> HandleRects(Rect selection, const Screens& screens) {
  const Span cols = Columns(selection), rows = Rows(selection);
  const int middleX = cols.first + (cols.last - cols.first) / 2;
  const int middleY = rows.first + (rows.last - rows.first) / 2;
  const PointRecord points[] = {
      {cols.first, middleY}, {cols.last, middleY}, {middleX, rows.first}, {middleX, rows.last},
      {cols.first, rows.first}, {cols.last, rows.first}, {cols.first, rows.last},
      {cols.last, rows.last},
  };
  // Squares of an even side centred between a point and the pixel before it,
  // as the two-pixel pen of the outline is; of an odd side (a scaled one) on
  // the point itself.
  std::vector<Rect> squares;
  for (const PointRecord& point : points) {
    const int side = Scale(kHandleSide, screens.DpiAt(point));
    const int before = side / 2;
    squares.push_back({point.x - before, point.y - before, side, side});
  }
  return squares;
}

std::vector<OverlayItem> HandleItems(Rect selection, Pixel fill, Pixel frame,
                                     const Screens& screens) {
  std::vector<OverlayItem> items;
  for (const Rect& at : HandleRects(selection, screens)) {
    Image square(at.width, at.height, frame);
    FillPixels(square, {1, 1, at.width - 2, at.height - 2}, fill);
    items.push_back({at, std::move(square)});
  }
  return items;
}

}  // namespace core
