// Where each mark lies: the areas it may change, what a press takes, and the
// arithmetic of moving and squaring.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/marks/mark.h"
#include "core/marks/mark_shapes.h"

namespace core::marks {
namespace {

using shapes::Vec;

// Widened first: 65536 x 65536 would overflow a 32-bit int.
long long AreaOf(const Rect& r) { return static_cast<long long>(r.width) * r.height; }

// Neighbours along a line joined while the join holds no more pixels than
// the boxes in it and a little: a path that winds comes to a few boxes that
// each hold a stretch of it, rather than one per segment, and a repaint of
// them costs little more than the path.
std::vector<Rect> JoinNeighbours(const std::vector<Rect>& boxes) {
  std::vector<Rect> joined;
  long long own = 0;  // the pixels of the boxes in the last one, overlaps counted twice
  for (const Rect& box : boxes) {
    if (box.empty()) continue;
    // Only the last box is a candidate, so the input must come in path order. Three 10 x 10 boxes
    // in a diagonal chain: the first two join (400 <= 100 + 100 + 512), the third starts a new box
    // (900 > 200 + 100 + 512).
    if (!joined.empty() && AreaOf(Union(joined.back(), box)) <= own + AreaOf(box) + 512) {
      joined.back() = Union(joined.back(), box);
      // Adds the box's own area, not that of the union; otherwise the slack would build up with
      // every join and one box could swallow the whole path.
      own += AreaOf(box);
    } else {
      joined.push_back(box);
      own = AreaOf(box);
    }
  }
  return joined;
}

std::vector<Rect> RectangleBands(const Mark& mark) {
  const Rect box = shapes::BoxOf(mark);
  if (box.empty()) return {};
  const int w = MeasuresOf(mark.width).stroke;
  // Too small for a hole, so the whole box is the band. Past this test inner is at least 0, and at
  // exactly 0 the top and bottom bands already fill the box.
  if (box.width < 2 * w || box.height < 2 * w) return {box};
  const int inner = box.height - 2 * w;
  std::vector<Rect> bands{{box.left, box.top, box.width, w},
                          {box.left, box.bottom() - w, box.width, w}};
  if (inner > 0) {
    bands.push_back({box.left, box.top + w, w, inner});
    bands.push_back({box.right() - w, box.top + w, w, inner});
  }
  return bands;
}

// Strips of rows, each one box or its left and right parts, grown while they
// hold at most three times the rows' own parts and a little: a screen-wide
// ellipse comes to some sixty strips covering a twentieth of its box.
std::vector<Rect> EllipseStrips(const Mark& mark) {
  const shapes::Ellipse e = shapes::EllipseOf(mark);
  if (e.box.empty()) return {};
  // A stroke's partial coverage ends half a pixel beyond its half width, so pixels out to there
  // may change.
  const double reach = e.halfWidth + 0.5;
  struct Strip {
    int top = 0, bottom = 0;
    int outerLeft = 0, innerLeft = 0, innerRight = 0, outerRight = 0;
    long long exact = 0;
    bool open = false;

    long long Area() const {
      const long long rows = bottom - top;
      // No gap left between the two sides: the strip counts, and is later emitted, as one solid
      // box.
      if (innerLeft >= innerRight) return rows * (outerRight - outerLeft);
      return rows * ((innerLeft - outerLeft) + (outerRight - innerRight));
    }
  };
  std::vector<Rect> strips;
  const auto close = [&](const Strip& s) {
    if (!s.open) return;
    const int rows = s.bottom - s.top;
    if (s.innerLeft >= s.innerRight) {
      strips.push_back({s.outerLeft, s.top, s.outerRight - s.outerLeft, rows});
    } else {
      strips.push_back({s.outerLeft, s.top, s.innerLeft - s.outerLeft, rows});
      strips.push_back({s.innerRight, s.top, s.outerRight - s.innerRight, rows});
    }
  };
  Strip current;
  for (int y = e.box.top; y < e.box.bottom(); ++y) {
    const shapes::EllipseRow row = shapes::RowOfEllipse(e, reach, y);
    // A row the stroke does not touch ends the strip, so that no strip bridges untouched rows.
    if (row.outerLeft >= row.outerRight) {
      close(current);
      current.open = false;
      continue;
    }
    const long long own = (row.innerLeft - row.outerLeft) + (row.outerRight - row.innerRight);
    // Growth is tried on a copy, so a refused row leaves the current strip as it was, ready to be
    // closed.
    Strip grown = current;
    if (grown.open) {
      grown.bottom = y + 1;
      grown.outerLeft = std::min(grown.outerLeft, row.outerLeft);
      grown.outerRight = std::max(grown.outerRight, row.outerRight);
      // The gap may only shrink: it keeps just the columns that are free in every row of the
      // strip, so no stroke pixel falls into it.
      grown.innerLeft = std::max(grown.innerLeft, row.innerLeft);
      grown.innerRight = std::min(grown.innerRight, row.innerRight);
      grown.exact += own;
    }
    // Near the top and bottom the sides move quickly from row to row, which makes strips wasteful
    // sooner. With 1000 pixels in the rows' own parts, a strip may hold up to 7096.
    if (grown.open && grown.Area() <= 3 * grown.exact + 4096) {
      current = grown;
      continue;
    }
    close(current);
    // Filled by position, so this order must follow the members of Strip.
    current = {y, y + 1, row.outerLeft, row.innerLeft, row.innerRight, row.outerRight, own, true};
  }
  // The last strip has no following row to close it.
  close(current);
  return strips;
}

std::vector<Rect> ArrowBoxes(const Mark& mark) {
  const shapes::Arrow arrow = shapes::ArrowOf(mark);
  if (arrow.empty) return {};
  std::vector<Rect> boxes;
  shapes::AddSegmentBoxes(arrow.tail, arrow.shaftEnd, arrow.halfWidth + 0.5, boxes);
  // A triangle lies within the box of its corners, so these three points suffice; 0.5 adds the
  // soft edge. The head comes after the shaft to be a neighbour of its last box when joining.
  const Vec corners[] = {arrow.tip, arrow.baseLeft, arrow.baseRight};
  Vec low = corners[0], high = corners[0];
  for (const Vec& p : corners) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  boxes.push_back(shapes::PixelsNear(low, high, 0.5));
  return JoinNeighbours(boxes);
}

std::vector<Rect> PathBoxes(const Mark& mark) {
  if (mark.points.empty()) return {};
  const double reach = shapes::StrokeWidthOf(mark) / 2.0 + 0.5;
  std::vector<Rect> boxes;
  const Vec first = shapes::CornerOf(mark.points[0]);
  // A single point has no segment, yet it draws a dot, so it gets a box of its own.
  if (mark.points.size() == 1) return {shapes::PixelsNear(first, first, reach)};
  for (std::size_t i = 1; i < mark.points.size(); ++i) {
    shapes::AddSegmentBoxes(shapes::CornerOf(mark.points[i - 1]),
                            shapes::CornerOf(mark.points[i]), reach, boxes);
  }
  return JoinNeighbours(boxes);
}

// The distance from p to the outline of `box` (0 on it, inside or out).
double DistanceToOutline(double left, double top, double right, double bottom, Vec p) {
  // Inside, the nearest side decides. Outside, each axis counts only the overshoot: for a box from
  // 0 to 10, the point (13, 14) gives 3 and 4, so 5. A point on the outline fails this strict test
  // and gets 0 below.
  if (p.x > left && p.x < right && p.y > top && p.y < bottom) {
    return std::min({p.x - left, right - p.x, p.y - top, bottom - p.y});
  }
  const double dx = std::max({left - p.x, 0.0, p.x - right});
  const double dy = std::max({top - p.y, 0.0, p.y - bottom});
  return std::hypot(dx, dy);
}

// Extra pixels a press may miss a line by, since thin strokes are hard to hit. Mosaic, text and
// step are taken by their area and do not use it.
constexpr double kHitSlack = 4;

bool Hits(const Mark& mark, PointRecord press) {
  // Distances are measured from the centre of the pressed pixel, while the box tests use its whole
  // coordinates.
  const Vec p = shapes::CentreOf(press.x, press.y);
  const auto inside = [&](const Rect& r) {
    return press.x >= r.left && press.x < r.right() && press.y >= r.top && press.y < r.bottom();
  };
  switch (mark.tool) {
    case Tool::Rectangle: {
      // Within the reach of the band's pixels, square corners included.
      const Rect box = shapes::BoxOf(mark);
      if (box.empty()) return false;
      const int w = MeasuresOf(mark.width).stroke;
      const Rect hole{box.left + w, box.top + w, box.width - 2 * w, box.height - 2 * w};
      // Deep in the hole the press goes through to marks below. With a 100 x 50 box at (0, 0) and
      // a stroke of 4, a press at x = 7 halfway down is 3.5 from the band and hits; x = 8 is 4.5
      // away and misses.
      if (!hole.empty() && inside(hole)) {
        return DistanceToOutline(hole.left, hole.top, hole.right(), hole.bottom(), p) <= kHitSlack;
      }
      // The box test takes band pixels that lie deeper than the slack, and the whole box when the
      // bands leave no hole.
      return DistanceToOutline(box.left, box.top, box.right(), box.bottom(), p) <= kHitSlack ||
             inside(box);
    }
    case Tool::Ellipse: {
      const shapes::Ellipse e = shapes::EllipseOf(mark);
      return !e.box.empty() && shapes::DistanceToEllipse(e, p) <= e.halfWidth + kHitSlack;
    }
    case Tool::Arrow: {
      const shapes::Arrow arrow = shapes::ArrowOf(mark);
      if (arrow.empty) return false;
      // The distance to the head is negative inside it, so the whole triangle takes the press, not
      // just its edges.
      return shapes::DistanceToSegment(p, arrow.tail, arrow.shaftEnd) <=
                 arrow.halfWidth + kHitSlack ||
             shapes::SignedDistanceToHead(arrow, p) <= kHitSlack;
    }
    case Tool::Pen:
    case Tool::Marker: {
      if (mark.points.empty()) return false;
      const double reach = shapes::StrokeWidthOf(mark) / 2.0 + kHitSlack;
      Vec previous = shapes::CornerOf(mark.points[0]);
      // A segment from a point to itself measures the distance to that point, which lets a single
      // dot be hit.
      if (shapes::DistanceToSegment(p, previous, previous) <= reach) return true;
      for (const PointRecord& point : mark.points) {
        const Vec next = shapes::CornerOf(point);
        if (shapes::DistanceToSegment(p, previous, next) <= reach) return true;
        previous = next;
      }
      return false;
    }
    case Tool::Mosaic:
      return inside(shapes::BoxOf(mark));
    case Tool::Text:
      return !mark.points.empty() &&
             inside({mark.points[0].x, mark.points[0].y, mark.text.width, mark.text.height});
    case Tool::Step: {
      if (mark.points.empty()) return false;
      const shapes::Step step = shapes::StepOf(mark);
      return std::hypot(p.x - step.centre.x, p.y - step.centre.y) <= step.radius;
    }
  }
  return false;
}

}  // namespace

// The shapes with an outline or a path get several tight rectangles, the others one box. A mark
// that draws nothing yields an empty list.
std::vector<Rect> Footprint(const Mark& mark) {
  switch (mark.tool) {
    case Tool::Rectangle:
      return RectangleBands(mark);
    case Tool::Ellipse:
      return EllipseStrips(mark);
    case Tool::Arrow:
      return ArrowBoxes(mark);
    case Tool::Pen:
    case Tool::Marker:
      return PathBoxes(mark);
    case Tool::Text:
    case Tool::Mosaic:
    case Tool::Step: {
      const Rect reach = shapes::Reach(mark);
      if (reach.empty()) return {};
      return {reach};
    }
  }
  return {};
}

// Starts from an empty rectangle, which Union ignores, so a mark without a footprint has empty
// bounds.
Rect Bounds(const Mark& mark) {
  Rect bounds;
  for (const Rect& r : Footprint(mark)) bounds = Union(bounds, r);
  return bounds;
}

int MarkAt(std::span<const Mark> marks, PointRecord p) {
  // Walks from the last mark, which is painted on top. The signed index lets an empty list start
  // at -1 and skip the loop.
  for (int i = static_cast<int>(marks.size()) - 1; i >= 0; --i) {
    if (Hits(marks[i], p)) return i;
  }
  return -1;
}

// Works on its own copy; shifting every point alike keeps size and shape.
Mark Moved(Mark mark, int dx, int dy) {
  for (PointRecord& p : mark.points) {
    p.x += dx;
    p.y += dy;
  }
  return mark;
}

PointRecord Squared(PointRecord from, PointRecord pointer) {
  const int dx = pointer.x - from.x, dy = pointer.y - from.y;
  // From (10, 10) with the pointer at (14, 3), the distances are 4 and -7, so the side is 7 and
  // the corner (17, 3). A distance of 0 counts as right or down.
  const int side = std::max(std::abs(dx), std::abs(dy));
  return {from.x + (dx < 0 ? -side : side), from.y + (dy < 0 ? -side : side)};
}

int NextStepNumber(std::span<const Mark> marks) {
  int highest = 0;
  for (const Mark& mark : marks) {
    // Gaps are not refilled: steps 1, 2 and 5 give 6, and no steps give 1.
    if (mark.tool == Tool::Step) highest = std::max(highest, mark.number);
  }
  return highest + 1;
}

}  // namespace core::marks
