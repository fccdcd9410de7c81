#include "core/overlay.h"

namespace core {

bool Meets(std::span<const OverlayItem> items, Rect area) {
  for (const OverlayItem& item : items) {
    if (!Intersect(item.at, area).empty()) return true;
  }
  return false;
}

namespace {

// The rectangles taken together wherever that paints no more pixels than
// painting them apart; an area that grows may take in one it missed before.
std::vector<Rect> Clusters(std::vector<Rect> rects) {
  std::vector<Rect> clusters;
  for (Rect r : rects) {
    if (r.empty()) continue;
    for (bool joined = true; joined;) {
      joined = false;
      for (auto it = clusters.begin(); it != clusters.end(); ++it) {
        if (WorthJoining(*it, r)) {
          r = Union(r, *it);
          clusters.erase(it);
          joined = true;
          break;
        }
      }
    }
    clusters.push_back(r);
  }
  return clusters;
}

}  // namespace

PaintSplit SplitForPainting(std::span<const OverlayItem> items, Rect area, Rect bounds) {
  area = Intersect(area, bounds);
  std::vector<Rect> parts;
  for (const OverlayItem& item : items) parts.push_back(Intersect(item.at, area));
  PaintSplit split;
  // Clusters may overlap: each takes only what the earlier ones left, so
  // that every pixel is painted once.
  for (const Rect& cluster : Clusters(std::move(parts))) {
    for (const Rect& piece : Difference(cluster, split.composed)) split.composed.push_back(piece);
  }
  split.plain = Difference(area, split.composed);
  return split;
}

std::vector<Rect> RepaintAreas(std::span<const OverlayItem> before,
                               std::span<const OverlayItem> after) {
  std::vector<Rect> rects;
  for (const auto items : {before, after}) {
    for (const OverlayItem& item : items) rects.push_back(item.at);
  }
  return Clusters(std::move(rects));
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
