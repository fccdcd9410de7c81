/*
 * Rectangle arithmetic and row-wise pixel copying for the image buffers. Rectangles are half-open:
 * right() and bottom() name the first column and row outside, so boxes that only touch share no
 * pixel. The pixel functions that take an area first clip it with Intersect, so callers may pass
 * areas that stick out of an image. An empty result is the normal answer for areas that miss, not
 * an error.
 */
#include "core/image.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace core {

Rect Intersect(const Rect& r, const Rect& bounds) {
  const int left = std::max(r.left, bounds.left);
  const int top = std::max(r.top, bounds.top);
  const int right = std::min(r.right(), bounds.right());
  const int bottom = std::min(r.bottom(), bounds.bottom());
  // Boxes that only touch count as not meeting: columns 0 to 10 and 10 to 20 give left = right =
  // 10. The result is then the all-zero rectangle, never one with a negative size.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.left, b.left);
  const int top = std::min(a.top, b.top);
  return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

bool WorthJoining(const Rect& a, const Rect& b) {
  const Rect both = Union(a, b);
  // Widened before multiplying, so large rectangles do not overflow int. Two 10 x 10 boxes side by
  // side join (200 <= 200); two that touch only at a corner do not (400 > 200).
  const auto area = [](const Rect& r) { return static_cast<long long>(r.width) * r.height; };
  return area(both) <= area(a) + area(b);
}

std::vector<Rect> Difference(const Rect& area, const std::vector<Rect>& holes) {
  if (area.empty()) return {};
  std::vector<Rect> inside;
  std::vector<int> edges{area.top, area.bottom()};
  for (const Rect& hole : holes) {
    // Clipping to the area first keeps all edges between its top and bottom, so no slab can lie
    // outside it.
    const Rect h = Intersect(hole, area);
    if (h.empty()) continue;
    inside.push_back(h);
    edges.push_back(h.top);
    edges.push_back(h.bottom());
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  // Slab by slab, the runs of columns no hole covers; a run that continues
  // the one found right above it in the same columns extends it downwards.
  std::vector<Rect> parts;
  std::vector<std::size_t> open;  // parts that end at the current slab's top
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const int top = edges[i], bottom = edges[i + 1];
    std::vector<std::pair<int, int>> covered;
    for (const Rect& h : inside) {
      // Each hole's top and bottom are among the edges, so a hole spans a slab fully or misses it;
      // partial cover cannot occur.
      if (h.top <= top && h.bottom() >= bottom) covered.emplace_back(h.left, h.right());
    }
    std::sort(covered.begin(), covered.end());
    std::vector<std::size_t> nowOpen;
    auto addRun = [&](int left, int right) {
      if (right <= left) return;
      // Indices rather than pointers, because parts may reallocate as it grows. For a 10 x 10 area
      // with a 2 x 2 hole at (4, 4), the slabs 0-4, 4-6 and 6-10 give four parts: the last
      // full-width run is new, as the slab above it held only the two side runs.
      for (std::size_t k : open) {
        if (parts[k].left == left && parts[k].right() == right) {
          parts[k].height += bottom - top;
          nowOpen.push_back(k);
          return;
        }
      }
      parts.push_back({left, top, right - left, bottom - top});
      nowOpen.push_back(parts.size() - 1);
    };
    int x = area.left;
    for (const auto& [left, right] : covered) {
      addRun(x, left);
      // The maximum matters when holes overlap: one nested in an earlier, wider hole must not pull
      // x back to the left.
      x = std::max(x, right);
    }
    addRun(x, area.right());
    open = std::move(nowOpen);
  }
  return parts;
}

std::vector<Rect> PenBands(Rect r, int penWidth) {
  const int w = std::max(penWidth, 1);
  const int before = w / 2;
  // The last column inside r, or r.left itself when there is no width, which makes the outline a
  // line. Example: {10, 10, 20, 10} with pen 3 gives farX 29 and farY 19, so the top band covers
  // rows 9-11, the sides 12-17 and the bottom 18-20.
  const int farX = std::max(r.left, r.right() - 1);
  const int farY = std::max(r.top, r.bottom() - 1);
  const int outerLeft = r.left - before, outerTop = r.top - before;
  const int spanW = farX - r.left + w;
  const int spanH = farY - r.top + w;
  const int betweenTop = outerTop + w;
  const int betweenHeight = spanH - 2 * w;
  std::vector<Rect> bands{{outerLeft, outerTop, spanW, w}};  // top edge
  if (farY - before != outerTop) bands.push_back({outerLeft, farY - before, spanW, w});  // bottom
  if (betweenHeight > 0) {
    bands.push_back({outerLeft, betweenTop, w, betweenHeight});  // left edge
    if (farX - before != outerLeft) bands.push_back({farX - before, betweenTop, w, betweenHeight});
  }
  return bands;
}

Image::Image(int w, int h, Pixel fill)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(width) * height, fill) {}

Rect CopyPixels(const Image& source, Rect area, Image& target, int toX, int toY) {
  // Clip in source space, then shift into target space and clip again.
  Rect from = Intersect(area, source.bounds());
  if (from.empty()) return {};
  // Whatever the source clip cut from the left or top shifts the destination equally: area.left -5
  // with toX 0 starts writing at column 5.
  Rect to{toX + (from.left - area.left), toY + (from.top - area.top), from.width, from.height};
  const Rect clipped = Intersect(to, target.bounds());
  if (clipped.empty()) return {};
  from.left += clipped.left - to.left;
  from.top += clipped.top - to.top;
  for (int y = 0; y < clipped.height; ++y) {
    // memcpy needs rows that do not overlap, so source and target must not share pixels.
    // KeptImage::CopyFrom ensures this by holding a second reference, which makes WritablePixels
    // copy first.
    std::memcpy(target.row(clipped.top + y) + clipped.left, source.row(from.top + y) + from.left,
                static_cast<std::size_t>(clipped.width) * sizeof(Pixel));
  }
  return clipped;
}

void FillPixels(Image& image, Rect area, Pixel colour) {
  const Rect r = Intersect(area, image.bounds());
  for (int y = 0; y < r.height; ++y) {
    Pixel* p = image.row(r.top + y) + r.left;
    std::fill(p, p + r.width, colour);
  }
}

Image CutOutPixels(const Image& source, Rect area) {
  // The result's (0, 0) is the corner of the clipped part, not of the area asked for, and its size
  // may be smaller.
  const Rect from = Intersect(area, source.bounds());
  Image out;
  if (from.empty()) return out;
  out.width = from.width;
  out.height = from.height;
  // Appending rows to reserved room writes each pixel once; a sized vector
  // would be zero-filled first.
  out.pixels.reserve(static_cast<std::size_t>(from.width) * from.height);
  for (int y = from.top; y < from.bottom(); ++y) {
    const Pixel* row = source.row(y) + from.left;
    out.pixels.insert(out.pixels.end(), row, row + from.width);
  }
  return out;
}

Image ImageFromWords(const std::uint32_t* words, int width, int height) {
  Image out;
  if (width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  const std::size_t w = static_cast<std::size_t>(width);
  out.pixels.reserve(w * height);
  for (int y = 0; y < height; ++y) {
    const std::size_t start = out.pixels.size();
    // Rows are read back to back, so words must hold width * height entries without padding
    // between rows.
    out.pixels.insert(out.pixels.end(), words + y * w, words + (y + 1) * w);
    // The row is still in the cache: clearing it here costs no second pass.
    for (std::size_t i = start; i < start + w; ++i) out.pixels[i] &= 0x00FFFFFFu;
  }
  return out;
}

}  // namespace core
