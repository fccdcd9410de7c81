#pragma once
// Marks drawn on a selection before it leaves the program: what each one is,
// the pixels it may touch and how it shows over the frozen picture. Portable:
// no platform headers; text arrives already shaped, as a coverage mask.
#include <array>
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

// The colours on offer, in the tool bar's order.
enum class Swatch { Red, Yellow, Green, Blue, Black, White };
inline constexpr int kSwatchCount = 6;
inline constexpr std::array<Pixel, kSwatchCount> kSwatches{
    Rgb(255, 0, 0), Rgb(255, 255, 0), Rgb(0, 176, 80), Rgb(0, 112, 255), Rgb(0, 0, 0),
    Rgb(255, 255, 255)};
static_assert(kSwatches.size() == static_cast<std::size_t>(Swatch::White) + 1);
constexpr Pixel SwatchColour(Swatch swatch) { return kSwatches[static_cast<int>(swatch)]; }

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
//
// How each mark shows:
// - A mark's point (x, y) is the corner at the top-left of pixel (x, y), whose
//   centre is (x + 0.5, y + 0.5); so even widths give crisp lines between
//   points on a row or a column.
// - A stroke w wide covers a pixel by clamp(w/2 + 0.5 - d, 0, 1), d being the
//   distance of its centre to the ideal line; the colour is laid over the
//   pixel by that much: round(under * (1 - a) + colour * a) for each channel.
// - Rectangle: opaque bands w wide along the inner edges of its box; a box
//   narrower or lower than 2w is filled.
// - Ellipse: a stroke w wide on the ellipse inscribed in the box shrunk by
//   w/2, so that it stays inside the box; d is the distance to the nearest
//   point of the ellipse, found by Newton's steps within a thousandth of a
//   pixel: a pixel wholly inside or outside the stroke is exact, and a
//   channel of a soft edge at most one off the value of the true distance.
// - Arrow: a shaft w wide from the tail to the middle of a filled triangle
//   max(10, 4w) long and max(8, 3w) wide whose tip is the head point (both
//   shrunk alike when the arrow is shorter than its head); the triangle
//   covers by clamp(0.5 - signed distance to its edges, 0, 1). A pixel takes
//   the larger of the two coverages. An arrow without length draws nothing.
// - Pen and marker: a path w wide (the marker's own width, its colour at
//   40 %), each pixel taking the largest coverage of any of its segments, so
//   the marker never darkens where the path crosses itself; a single point
//   draws a dot.
// - Mosaic: the box cut into blocks of the mosaic side from its top-left
//   corner; each block (cut by the box and the picture) takes the rounded
//   average of the frozen picture there.
// - Text: the coverage mask at the first point, by coverage / 255.
// - Numbered step: a filled disc of the step diameter centred on the point,
//   covered by clamp(r + 0.5 - d, 0, 1); its number in the pixel face scaled
//   by the largest whole factor up to diameter / 15 at which it fits with 3
//   pixels either side, centred, white (black on yellow and white).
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
