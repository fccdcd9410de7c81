#pragma once
// Pixels shown over a board's kept image on the screen only, such as the
// selection aids. They never enter the kept image, so nothing saved or copied
// from the board can hold them.
#include <span>
#include <vector>

#include "core/image.h"

namespace core {

struct OverlayItem {
  Rect at;       // where on the board; the pixels fill it from its top-left corner
  Image pixels;  // at.width x at.height
};

// Whether any item has pixels in `area`.
bool Meets(std::span<const OverlayItem> items, Rect area);

// The areas to repaint when the items at `before` give way to those at
// `after`: every one of them, those taken together that paint no more pixels
// together than apart, so that an aid that moved by a step is repainted once
// while two far ends of an outline are not joined into the whole rectangle.
std::vector<Rect> RepaintAreas(std::span<const OverlayItem> before,
                               std::span<const OverlayItem> after);

// `area` split for painting over a base of `bounds`: the parts to compose
// (where the items' pixels are, in a few rectangles that do not overlap) and
// the rest, which shows the base alone. Together they cover the area inside
// the bounds once, so that painting a whole screen with a small aid or a thin
// outline on it composes only their pixels' parts.
struct PaintSplit {
  std::vector<Rect> composed;
  std::vector<Rect> plain;
};
PaintSplit SplitForPainting(std::span<const OverlayItem> items, Rect area, Rect bounds);

// The pixels of `area` (clipped to the base) as the screen shows them: the
// base with the items over it, later items over earlier ones.
Image Composite(const Image& base, std::span<const OverlayItem> items, Rect area);

}  // namespace core
