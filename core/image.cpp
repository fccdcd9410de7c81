#include "core/image.h"

#include <algorithm>
#include <cstring>

namespace core {

Rect Intersect(const Rect& r, const Rect& bounds) {
  const int left = std::max(r.left, bounds.left);
  const int top = std::max(r.top, bounds.top);
  const int right = std::min(r.right(), bounds.right());
  const int bottom = std::min(r.bottom(), bounds.bottom());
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

Image::Image(int w, int h, Pixel fill)
    : width(std::max(w, 0)), height(std::max(h, 0)),
      pixels(static_cast<std::size_t>(width) * height, fill) {}

Rect CopyPixels(const Image& source, Rect area, Image& target, int toX, int toY) {
  // Clip in source space, then shift into target space and clip again.
  Rect from = Intersect(area, source.bounds());
  if (from.empty()) return {};
  Rect to{toX + (from.left - area.left), toY + (from.top - area.top), from.width, from.height};
  const Rect clipped = Intersect(to, target.bounds());
  if (clipped.empty()) return {};
  from.left += clipped.left - to.left;
  from.top += clipped.top - to.top;
  for (int y = 0; y < clipped.height; ++y) {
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

}  // namespace core
