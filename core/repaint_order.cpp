/*
 * Sets apart the areas lying wholly inside the new items' bounding rectangle, then decides once,
 * for all the others together, whether they wait.
 */
#include "core/repaint_order.h"

namespace core {
namespace {

long long AreaOf(const Rect& r) { return r.empty() ? 0 : static_cast<long long>(r.width) * r.height; }

}  // namespace

RepaintOrder OrderRepaints(const std::vector<Rect>& areas, std::span<const OverlayItem> after) {
  Rect near;
  for (const OverlayItem& item : after) near = Union(near, item.at);
  RepaintOrder order;
  std::vector<Rect> outside;
  Rect all = near;
  for (const Rect& area : areas) {
    if (!near.empty() && Intersect(area, near) == area) {
      order.now.push_back(area);
    } else {
      outside.push_back(area);
      all = Union(all, area);
    }
  }
  // With a near of 100 x 100, the outside areas wait once the union exceeds 20000 pixels; without
  // new items nothing waits.
  if (near.empty() || AreaOf(all) <= 2 * AreaOf(near)) {
    order.now.insert(order.now.end(), outside.begin(), outside.end());
  } else {
    order.later = std::move(outside);
  }
  return order;
}

}  // namespace core
