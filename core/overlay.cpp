#include "core/overlay.h"

namespace core {

bool Meets(std::span<const OverlayItem> items, Rect area) {
  for (const OverlayItem& item : items) {
    if (!Intersect(item.at, area).empty()) return true;
  }
  return false;
}

PaintSplit SplitForPainting(std::span<const OverlayItem> items, Rect area, Rect bounds) {
  area = Intersect(area, bounds);
  PaintSplit split;
  for (const OverlayItem& item : items) split.composed = Union(split.composed, Intersect(item.at, area));
  const Rect& c = split.composed;
  if (c.empty()) {
    if (!area.empty()) split.plain.push_back(area);
    return split;
  }
  const Rect bands[] = {
      {area.left, area.top, area.width, c.top - area.top},             // above
      {area.left, c.bottom(), area.width, area.bottom() - c.bottom()},  // below
      {area.left, c.top, c.left - area.left, c.height},                 // left
      {c.right(), c.top, area.right() - c.right(), c.height},           // right
  };
  for (const Rect& band : bands) {
    if (!band.empty()) split.plain.push_back(band);
  }
  return split;
}

std::vector<Rect> RepaintAreas(std::span<const OverlayItem> before,
                               std::span<const OverlayItem> after) {
  std::vector<Rect> areas;
  for (const auto items : {before, after}) {
    for (const OverlayItem& item : items) {
      Rect r = item.at;
      // Takes in every area it meets; a grown area may meet one it missed.
      for (bool merged = true; merged;) {
        merged = false;
        for (auto it = areas.begin(); it != areas.end(); ++it) {
          if (!Intersect(*it, r).empty()) {
            r = Union(r, *it);
            areas.erase(it);
            merged = true;
            break;
          }
        }
      }
      if (!r.empty()) areas.push_back(r);
    }
  }
  return areas;
}

Image Composite(const Image& base, std::span<const OverlayItem> items, Rect area) {
  area = Intersect(area, base.bounds());
  Image shown(area.width, area.height, 0);
  CopyPixels(base, area, shown, 0, 0);
  for (const OverlayItem& item : items) {
    const Rect part = Intersect(item.at, area);
    if (part.empty()) continue;
    CopyPixels(item.pixels,
               {part.left - item.at.left, part.top - item.at.top, part.width, part.height}, shown,
               part.left - area.left, part.top - area.top);
  }
  return shown;
}

}  // namespace core
