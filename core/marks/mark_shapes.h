#pragma once
// The ideal shapes behind the marks, shared by their painting, their
// footprints and their hit testing so that the three always agree.
#include <cmath>
#include <vector>

#include "core/marks/mark.h"

namespace core::marks::shapes {

struct Vec {
  double x = 0;
  double y = 0;
};

inline Vec CornerOf(PointRecord p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }
inline Vec CentreOf(int x, int y) { return {x + 0.5, y + 0.5}; }

double DistanceToSegment(Vec p, Vec a, Vec b);

// How much of a pixel a stroke covers whose centre lies d from its ideal line.
double StrokeCoverage(double halfWidth, double d);

// The pixels whose centres lie within `reach` of the box from `low` to `high`.
Rect PixelsNear(Vec low, Vec high, double reach);

// The box between the first two points (empty without two).
Rect BoxOf(const Mark& mark);

// The stroke's width of a rectangle, an ellipse, an arrow or a path.
int StrokeWidthOf(const Mark& mark);

// The columns [first, last) of row y whose centres lie within `reach` of the
// segment: the whole row of the box around it when the segment is level.
struct Span {
  int first = 0;
  int last = 0;
};
Span SegmentRow(Vec a, Vec b, double reach, int y);

// Boxes round a segment that together hold the pixels within `reach` of it:
// a long slanting segment in pieces, so that the boxes stay close to it.
void AddSegmentBoxes(Vec a, Vec b, double reach, std::vector<Rect>& boxes);

struct Ellipse {
  Rect box;           // the mark's box, which holds the whole stroke
  Vec centre;
  double a = 0;       // the semi-axes of the stroke's middle line, at least 0
  double b = 0;
  double halfWidth = 0;
};
Ellipse EllipseOf(const Mark& mark);
double DistanceToEllipse(const Ellipse& e, Vec p);
// The same distance, for painting the stroke: within a thousandth of a pixel
// of the true distance wherever that is at most halfWidth + 0.5, and never
// less than the true distance less a thousandth elsewhere. The quick steps
// below where they settle, else SlowStrokeDistanceToEllipse.
double StrokeDistanceToEllipse(const Ellipse& e, Vec p);
double SlowStrokeDistanceToEllipse(const Ellipse& e, Vec p);

// The quick part of StrokeDistanceToEllipse, for a painter that takes many
// pixels of one ellipse (a, b > 0): two to four of Newton's steps on the angle
// t of the nearest point (a cos t, b sin t), from the point where the ray from
// the centre meets the ellipse in the coordinates that make it a circle. The
// bound is borne out pixel by pixel against the true distance in the tests.
class QuickEllipseDistance {
 public:
  explicit QuickEllipseDistance(const Ellipse& e);

  // (px, py): the pixel's offsets from the centre, both at least 0; scaled:
  // sqrt((px / a)^2 + (py / b)^2), above 0. The distance to the point the
  // steps settle on, or -1 where they do not settle well enough.
  double Distance(double px, double py, double scaled) const {
    const double inverse = 1 / scaled;
    double c = px * inverseA_ * inverse, s = py * inverseB_ * inverse;
    // f(t) is minus half the change of the squared distance with t, so the
    // nearest point is a root where f falls (slope < 0). Every step keeps the
    // first one's slope and turns (c, s) by `turn`, with the cosine and the
    // sine to the square; the pair is put back on the unit circle to the
    // square of what is left over.
    const double pa = px * a_, pb = py * b_;
    const double slope = k_ * (c * c - s * s) - pa * c - pb * s;
    const double inverseSlope = 1 / slope;
    const double start2 = a2_ * s * s + b2_ * c * c;  // the speed |dpoint/dt|, squared
    double turn2 = 0, first2 = 0;
    for (int step = 0; step < kMostSteps; ++step) {
      const double turn = ((k_ * c - pa) * s + pb * c) * inverseSlope;
      turn2 = turn * turn;
      if (step == 0) first2 = turn2;
      const double keep = 1 - 0.5 * turn2;
      const double nc = c * keep + s * turn, ns = s * keep - c * turn;
      const double fix = 1.5 - 0.5 * (nc * nc + ns * ns);
      c = nc * fix;
      s = ns * fix;
      if (step > 0 && turn2 * start2 <= kSettled * kSettled) break;
    }
    const double speed2 = a2_ * s * s + b2_ * c * c;
    // Taken only where the first step moved the point by at most twice the
    // reach, the last by at most kSettled, onto a point of the quarter whose
    // radius of curvature (speed^3 / (a b)) is at least twice the reach.
    const bool taken = (c >= 0) & (s >= 0) & (slope < 0) &
                       (first2 * start2 <= firstReach2_) & (turn2 * speed2 <= kSettled * kSettled) &
                       (speed2 * speed2 * speed2 >= curvature_ * curvature_);
    const double dx = px - a_ * c, dy = py - b_ * s;
    return taken ? std::sqrt(dx * dx + dy * dy) : -1;
  }

 private:
  static constexpr double kSettled = 0.005;  // pixels
  static constexpr int kMostSteps = 4;
  double a_, b_, a2_, b2_, inverseA_, inverseB_, k_, firstReach2_, curvature_;
};

// The columns of row y that the stroke may touch, within `reach` of the
// middle line: [outerLeft, innerLeft) and [innerRight, outerRight), clipped to
// the box; the two parts meet (innerLeft == innerRight) where the row has no
// hole, and the row is empty when outerLeft >= outerRight.
struct EllipseRow {
  int outerLeft = 0;
  int innerLeft = 0;
  int innerRight = 0;
  int outerRight = 0;
};
EllipseRow RowOfEllipse(const Ellipse& e, double reach, int y);

struct Arrow {
  bool empty = true;
  Vec tail;
  Vec shaftEnd;  // inside the head
  Vec tip;
  Vec baseLeft;
  Vec baseRight;
  double halfWidth = 0;
};
Arrow ArrowOf(const Mark& mark);
// Negative inside the head, the distance to its outline outside.
double SignedDistanceToHead(const Arrow& arrow, Vec p);
double ArrowCoverage(const Arrow& arrow, Vec p);

struct Step {
  Vec centre;
  double radius = 0;
  int scale = 1;        // of the pixel face
  int textLeft = 0;     // the number's top-left pixel
  int textTop = 0;
  int textWidth = 0;    // the number's width in the face, before scaling
  Pixel ink = 0;
};
Step StepOf(const Mark& mark);

// A box that holds every pixel the mark can change, cheap to work out: for
// leaving out the marks that miss an area.
Rect Reach(const Mark& mark);

}  // namespace core::marks::shapes
