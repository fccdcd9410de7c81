#pragma once
// Marks drawn on a selection before it leaves the program: what each one is,
// the pixels it may touch and how it shows over the frozen picture. Portable:
// no platform headers; text arrives already shaped, as a coverage mask.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/selection_rectangle.h"

namespace core::marks {

// The tools in the order of their keys, 1 to 8.
enum class Tool { Rectangle, Ellipse, Arrow, Pen, Marker, Text, Mosaic, Step };
inline constexpr int kToolCount = 8;

// The width setting: thin, medium (the start), thick.
enum class Width { Thin, Medium, Thick };
inline constexpr int kWidthCount = 3;

// What a width setting means, in pixels, for each kind of mark.
struct WidthMeasures {
  int stroke;        // rectangle, ellipse, arrow, pen
  int marker;        // the marker's stroke
  int mosaicBlock;   // the side of a mosaic block, at least 8
  int textHeight;    // the text's character height
  int stepDiameter;  // a numbered step's circle
};
WidthMeasures MeasuresOf(Width width);

// How much of each pixel text covers, 0 to 255, row-major, top row first.
struct CoverageMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

struct Mark {
  Tool tool = Tool::Rectangle;
  Pixel colour = 0;
  Width width = Width::Medium;
  // Rectangle, ellipse, mosaic: the press and the pointer, the box between
  // them as for the selection (core::SelectionRectangle); arrow: the tail,
  // then the head; pen, marker: the path; text: the mask's top-left corner;
  // numbered step: the circle's centre.
  std::vector<PointRecord> points;
  int number = 0;       // numbered step: the number in the circle
  CoverageMask text;    // text: its shape
  std::wstring typed;   // text: what was typed
};

// Rectangles that together hold every pixel the mark can change: few, and
// close enough round its pixels that repainting them costs about as much as
// the mark itself (an outline gives its bands, not its whole box).
std::vector<Rect> Footprint(const Mark& mark);
// The smallest rectangle holding the footprint.
Rect Bounds(const Mark& mark);

// Repaints `area` of `target` (the size of `frozen`): the frozen picture
// there, then every mark in order and the draft last (nothing when null),
// each clipped to `clip`. A mosaic's blocks are averages of the frozen
// picture, so that no drawn mark and no original pixel shows through.
void PaintMarks(Image& target, const Image& frozen, std::span<const Mark> marks,
                const Mark* draft, Rect clip, Rect area);

// The topmost mark a press at `p` takes, -1 for none: near the line of an
// outline, an arrow or a path, anywhere on a mosaic, a text or a step.
int MarkAt(std::span<const Mark> marks, PointRecord p);

// The mark moved by (dx, dy).
Mark Moved(Mark mark, int dx, int dy);

// Shift with the rectangle or the ellipse: the pointer moved to the corner of
// the square from `from` that the pointer's larger distance sets.
PointRecord Squared(PointRecord from, PointRecord pointer);

// The number the next numbered step shows: one more than the highest shown.
int NextStepNumber(std::span<const Mark> marks);

}  // namespace core::marks
