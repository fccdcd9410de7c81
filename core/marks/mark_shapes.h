#pragma once
// The ideal shapes behind the marks, shared by their painting, their
// footprints and their hit testing so that the three always agree.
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
