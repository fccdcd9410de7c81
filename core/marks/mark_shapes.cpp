/*
 * Gives marks their geometry and paints nothing: a mark becomes ideal shapes in real coordinates,
 * pixel centres are measured against them, and the distance becomes a coverage from 0 to 1.
 * Arrows, ellipses and numbered steps are first worked out into small records that other functions
 * take. Row spans and boxes err outwards, so that work confined to them loses no touched pixel. No
 * state is kept between calls.
 */
#include "core/marks/mark_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/pixel_font.h"

namespace core::marks::shapes {
namespace {

Vec Minus(Vec p, Vec q) { return {p.x - q.x, p.y - q.y}; }
Vec Plus(Vec p, Vec q) { return {p.x + q.x, p.y + q.y}; }
Vec Times(Vec p, double k) { return {p.x * k, p.y * k}; }
double Dot(Vec p, Vec q) { return p.x * q.x + p.y * q.y; }
double Cross(Vec p, Vec q) { return p.x * q.y - p.y * q.x; }

int Floor(double v) { return static_cast<int>(std::floor(v)); }
int Ceil(double v) { return static_cast<int>(std::ceil(v)); }

}  // namespace

double DistanceToSegment(Vec p, Vec a, Vec b) {
  const Vec ab = Minus(b, a), ap = Minus(p, a);
  const double length2 = Dot(ab, ab);
  // The clamp measures points past an end to that end, which rounds the stroke's ends; a segment
  // without length counts as the point a.
  const double t = length2 > 0 ? std::clamp(Dot(ap, ab) / length2, 0.0, 1.0) : 0.0;
  const double dx = p.x - (a.x + ab.x * t), dy = p.y - (a.y + ab.y * t);
  return std::sqrt(dx * dx + dy * dy);
}

double StrokeCoverage(double halfWidth, double d) {
  return std::clamp(halfWidth + 0.5 - d, 0.0, 1.0);
}

Rect PixelsNear(Vec low, Vec high, double reach) {
  const int left = Floor(low.x - reach), top = Floor(low.y - reach);
  return {left, top, Ceil(high.x + reach) - left, Ceil(high.y + reach) - top};
}

Rect BoxOf(const Mark& mark) {
  return mark.points.size() >= 2 ? SelectionRectangle(mark.points[0], mark.points[1]) : Rect{};
}

int StrokeWidthOf(const Mark& mark) {
  const WidthMeasures measures = MeasuresOf(mark.width);
  return mark.tool == Tool::Marker ? measures.marker : measures.stroke;
}

Span SegmentRow(Vec a, Vec b, double reach, int y) {
  const double centre = y + 0.5;
  if (centre <= std::min(a.y, b.y) - reach || centre >= std::max(a.y, b.y) + reach) return {};
  double low = std::min(a.x, b.x) - reach, high = std::max(a.x, b.x) + reach;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // On a nearly level segment nx is close to 0 and cannot be divided by; the box limits suffice
  // there.
  if (std::abs(dy) > 1e-9) {
    // The band of the segment's line cut by this row.
    const double length = std::hypot(dx, dy);
    const double nx = -dy / length, ny = dx / length;
    const double offset = ny * (centre - a.y);
    // The x values at which the distance to the line is exactly reach. From (0, 0) to (10, 10)
    // with reach 1, row 4 gives about 5.91 and 3.09, reversed because nx is negative, hence the
    // swap.
    double from = (-reach - offset) / nx + a.x, to = (reach - offset) / nx + a.x;
    if (from > to) std::swap(from, to);
    low = std::max(low, from);
    high = std::min(high, to);
  }
  if (high <= low) return {};
  return {Floor(low - 0.5), Ceil(high - 0.5)};
}

// The box of a long slanted segment is mostly untouched pixels, so it is cut into smaller ones.
// The shorter extent decides: 100 by 70 with reach 2 gives 70 / 32, rounded up to 3; a level or
// upright segment stays whole.
void AddSegmentBoxes(Vec a, Vec b, double reach, std::vector<Rect>& boxes) {
  const double minor = std::min(std::abs(b.x - a.x), std::abs(b.y - a.y));
  const int pieces = std::max(1, Ceil(minor / std::max(32.0, 4 * reach)));
  for (int i = 0; i < pieces; ++i) {
    const Vec from = Plus(a, Times(Minus(b, a), static_cast<double>(i) / pieces));
    const Vec to = i + 1 == pieces ? b : Plus(a, Times(Minus(b, a), (i + 1.0) / pieces));
    boxes.push_back(PixelsNear({std::min(from.x, to.x), std::min(from.y, to.y)},
                               {std::max(from.x, to.x), std::max(from.y, to.y)}, reach));
  }
}

// Describes the stroke's middle line, half a stroke inside the box so that the outer edge meets
// it: 20 wide with stroke 4 gives a = 8. A box thinner than the stroke gives 0.
Ellipse EllipseOf(const Mark& mark) {
  Ellipse e;
  e.box = BoxOf(mark);
  e.halfWidth = StrokeWidthOf(mark) / 2.0;
  e.centre = {e.box.left + e.box.width / 2.0, e.box.top + e.box.height / 2.0};
  e.a = std::max(0.0, e.box.width / 2.0 - e.halfWidth);
  e.b = std::max(0.0, e.box.height / 2.0 - e.halfWidth);
  return e;
}

namespace {

// The distance to the nearest point of the quarter ellipse: each step moves it
// along the ellipse by the arc that the point's angle from the centre of
// curvature (on the evolute) calls for.
double DistanceByEvolute(const Ellipse& e, Vec p, int steps) {
  const double px = std::abs(p.x - e.centre.x), py = std::abs(p.y - e.centre.y);
  const double a = e.a, b = e.b;
  // A half axis of 0 leaves a straight line, measured directly; the loop below would divide by 0.
  if (a <= 0) return std::hypot(px, std::max(0.0, py - b));
  if (b <= 0) return std::hypot(std::max(0.0, px - a), py);
  double tx = std::sqrt(0.5), ty = std::sqrt(0.5);
  for (int step = 0; step < steps; ++step) {
    const double x = a * tx, y = b * ty;
    // (ex, ey) is the centre of curvature at the current point. On a circle it is the centre
    // itself, so one step is exact: radius 5 and (6, 8) give (0.6, 0.8), distance 5.
    const double ex = (a * a - b * b) * tx * tx * tx / a;
    const double ey = (b * b - a * a) * ty * ty * ty / b;
    const double rx = x - ex, ry = y - ey;
    const double qx = px - ex, qy = py - ey;
    const double r = std::sqrt(rx * rx + ry * ry), q = std::sqrt(qx * qx + qy * qy);
    // A pixel on the centre of curvature gives no direction to step in, so the current point is
    // kept.
    if (q <= 1e-12) break;
    tx = std::clamp((qx * r / q + ex) / a, 0.0, 1.0);
    ty = std::clamp((qy * r / q + ey) / b, 0.0, 1.0);
    const double t = std::sqrt(tx * tx + ty * ty);
    tx /= t;
    ty /= t;
  }
  const double dx = px - a * tx, dy = py - b * ty;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Six steps bring the distance within a ten-thousandth of a pixel near the
// line of most ellipses, and within a four-hundredth of the flattest.
double DistanceToEllipse(const Ellipse& e, Vec p) { return DistanceByEvolute(e, p, 6); }

// Both half axes must be above 0, as their reciprocals are taken here.
QuickEllipseDistance::QuickEllipseDistance(const Ellipse& e)
    : a_(e.a), b_(e.b), a2_(e.a * e.a), b2_(e.b * e.b), inverseA_(1 / e.a), inverseB_(1 / e.b), k_(e.a * e.a - e.b * e.b),
      firstReach2_((2 * e.halfWidth + 1) * (2 * e.halfWidth + 1)),
      curvature_(2 * (e.halfWidth + 0.5) * e.a * e.b) {}

double StrokeDistanceToEllipse(const Ellipse& e, Vec p) {
  const double px = std::abs(p.x - e.centre.x), py = std::abs(p.y - e.centre.y);
  if (e.a > 0 && e.b > 0) {
    const double u = px / e.a, v = py / e.b, scaled = std::sqrt(u * u + v * v);
    if (scaled > 0) {
      const double d = QuickEllipseDistance(e).Distance(px, py, scaled);
      // A negative result is no distance: the point then goes to the slow way, as the exact centre
      // does.
      if (d >= 0) return d;
    }
  }
  return SlowStrokeDistanceToEllipse(e, p);
}

// Ten steps from the evolute: within a millionth of a pixel near the line,
// however flat the ellipse.
double SlowStrokeDistanceToEllipse(const Ellipse& e, Vec p) { return DistanceByEvolute(e, p, 10); }

// Gives the columns the stroke may touch, outerRight excluded, and the inner gap it cannot. Outer
// ends round outwards and inner ends inwards, so a doubtful column is kept. A 20 by 20 box at the
// origin with stroke 2 and reach 1.5 gives, for row 9, columns 0 to 19 with the gap 3 to 15.
EllipseRow RowOfEllipse(const Ellipse& e, double reach, int y) {
  const Rect& box = e.box;
  if (y < box.top || y >= box.bottom() || box.empty()) return {};
  // The middle line's half width at height t from the centre.
  const auto halfWidthAt = [&](double t) {
    if (e.b <= 0) return std::abs(t) <= 0 ? e.a : 0.0;
    return e.a * std::sqrt(std::max(0.0, 1 - (t / e.b) * (t / e.b)));
  };
  // Every point of the line within `reach` of this row's centres lies in the
  // heights [low, high]: its x is at most the widest and at least the
  // narrowest half width there.
  const double t = y + 0.5 - e.centre.y;
  const double low = std::max(t - reach, -e.b), high = std::min(t + reach, e.b);
  if (high < low) return {};
  const double widest = halfWidthAt(low <= 0 && high >= 0 ? 0.0 : std::min(std::abs(low), std::abs(high)));
  const double outer = widest + reach;
  // Where the reach passes the ellipse's top or bottom the line closes over, so there is no gap.
  const bool within = t - reach >= -e.b && t + reach <= e.b;
  const double inner = within ? halfWidthAt(std::max(std::abs(low), std::abs(high))) - reach : 0;

  EllipseRow row;
  row.outerLeft = std::max(box.left, Floor(e.centre.x - outer - 0.5));
  row.outerRight = std::min(box.right(), Ceil(e.centre.x + outer - 0.5));
  if (inner > 0) {
    row.innerLeft = std::max(row.outerLeft, Ceil(e.centre.x - inner - 0.5));
    row.innerRight = std::min(row.outerRight, Floor(e.centre.x + inner - 0.5));
  }
  // Without a gap both inner ends sit at outerRight: the left run is the whole row, the right run
  // empty.
  if (inner <= 0 || row.innerLeft >= row.innerRight) row.innerLeft = row.innerRight = row.outerRight;
  return row;
}

Arrow ArrowOf(const Mark& mark) {
  Arrow arrow;
  if (mark.points.size() < 2) return arrow;
  arrow.tail = CornerOf(mark.points[0]);
  arrow.tip = CornerOf(mark.points[1]);
  const Vec along = Minus(arrow.tip, arrow.tail);
  const double length = std::hypot(along.x, along.y);
  if (length <= 0) return arrow;
  const int w = StrokeWidthOf(mark);
  double headLength = std::max(10, 4 * w), headWidth = std::max(8, 3 * w);
  // A short arrow shrinks its head in proportion but keeps its shaft's width: stroke 4 asks for a
  // head 16 by 12, and length 8 makes it 8 by 6.
  if (length < headLength) {
    headWidth *= length / headLength;
    headLength = length;
  }
  const Vec u = Times(along, 1 / length), across = {-u.y, u.x};
  const Vec base = Minus(arrow.tip, Times(u, headLength));
  arrow.baseLeft = Plus(base, Times(across, headWidth / 2));
  arrow.baseRight = Minus(base, Times(across, headWidth / 2));
  arrow.shaftEnd = Minus(arrow.tip, Times(u, headLength / 2));
  arrow.halfWidth = w / 2.0;
  // Cleared last: the early returns leave the default, and Reach tests it before using the
  // corners.
  arrow.empty = false;
  return arrow;
}

double SignedDistanceToHead(const Arrow& arrow, Vec p) {
  const Vec corners[3] = {arrow.tip, arrow.baseLeft, arrow.baseRight};
  double nearest = std::numeric_limits<double>::infinity();
  int sides = 0;
  for (int i = 0; i < 3; ++i) {
    const Vec a = corners[i], b = corners[(i + 1) % 3];
    nearest = std::min(nearest, DistanceToSegment(p, a, b));
    // Inside, the point lies on the same side of all three edges, whichever way round the corners
    // run.
    sides += Cross(Minus(b, a), Minus(p, a)) >= 0 ? 1 : -1;
  }
  const bool inside = sides == 3 || sides == -3;
  return inside ? -nearest : nearest;
}

double ArrowCoverage(const Arrow& arrow, Vec p) {
  const double shaft =
      StrokeCoverage(arrow.halfWidth, DistanceToSegment(p, arrow.tail, arrow.shaftEnd));
  const double head = std::clamp(0.5 - SignedDistanceToHead(arrow, p), 0.0, 1.0);
  return std::max(shaft, head);
}

Step StepOf(const Mark& mark) {
  Step step;
  if (mark.points.empty()) return step;
  const int diameter = MeasuresOf(mark.width).stepDiameter;
  step.centre = CornerOf(mark.points[0]);
  step.radius = diameter / 2.0;
  int digits = 1;
  // Dividing without negating first also works for the smallest int; 0 counts as one digit.
  for (int rest = mark.number; rest >= 10 || rest <= -10; rest /= 10) ++digits;
  if (mark.number < 0) ++digits;
  const int textWidth = digits * kGlyphAdvance - 1;
  step.textWidth = textWidth;
  // Whole division: diameter 47 starts at 3. The loop lowers this until 3 pixels stay free either
  // side but stops at 1, so a long number can outgrow the disc; Reach therefore joins both.
  step.scale = std::max(1, diameter / 15);
  while (step.scale > 1 && textWidth * step.scale > diameter - 6) --step.scale;
  step.textLeft = mark.points[0].x - textWidth * step.scale / 2;
  step.textTop = mark.points[0].y - kGlyphHeight * step.scale / 2;
  const bool light =
      mark.colour == SwatchColour(Swatch::Yellow) || mark.colour == SwatchColour(Swatch::White);
  step.ink = light ? SwatchColour(Swatch::Black) : SwatchColour(Swatch::White);
  return step;
}

Rect Reach(const Mark& mark) {
  switch (mark.tool) {
    case Tool::Rectangle:
    case Tool::Ellipse:
    case Tool::Mosaic:
      return BoxOf(mark);
    case Tool::Arrow: {
      const Arrow arrow = ArrowOf(mark);
      if (arrow.empty) return {};
      const Vec points[] = {arrow.tail, arrow.tip, arrow.baseLeft, arrow.baseRight};
      Vec low = points[0], high = points[0];
      for (const Vec& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
      // The shaft's coverage ends half a width plus 0.5 away; the head needs only the 0.5.
      return PixelsNear(low, high, arrow.halfWidth + 0.5);
    }
    case Tool::Pen:
    case Tool::Marker: {
      if (mark.points.empty()) return {};
      Vec low = CornerOf(mark.points[0]), high = low;
      for (const PointRecord& point : mark.points) {
        const Vec p = CornerOf(point);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
      }
      return PixelsNear(low, high, StrokeWidthOf(mark) / 2.0 + 0.5);
    }
    case Tool::Text:
      if (mark.points.empty()) return {};
      return {mark.points[0].x, mark.points[0].y, mark.text.width, mark.text.height};
    case Tool::Step: {
      if (mark.points.empty()) return {};
      const Step step = StepOf(mark);
      const Rect disc = PixelsNear(step.centre, step.centre, step.radius + 0.5);
      const Rect number{step.textLeft, step.textTop, step.textWidth * step.scale,
                        kGlyphHeight * step.scale};
      return Union(disc, number);
    }
  }
  return {};
}

}  // namespace core::marks::shapes
