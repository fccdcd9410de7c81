/*
 * Places points and rectangles on the monitors of a capture. Client coordinates are screen
 * coordinates less the client origin. MonitorAt makes the choice of monitor, and AreaAt and DpiAt
 * build on it, each with a fallback when it returns null.
 */
#include "core/screens.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace core {
namespace {

// How far p lies from r, squared; 0 inside.
std::int64_t DistanceSquared(Rect r, PointRecord p) {
  // right() is one past the last column, so a point exactly there is 1 away, not inside.
  const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right() ? p.x - (r.right() - 1) : 0);
  const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom() ? p.y - (r.bottom() - 1) : 0);
  return dx * dx + dy * dy;
}

Rect Moved(Rect r, int dx, int dy) { return {r.left + dx, r.top + dy, r.width, r.height}; }

}  // namespace

int Scale(int size, int dpi) {
  if (dpi <= 0) dpi = kBaseDpi;
  const std::int64_t product = static_cast<std::int64_t>(size) * dpi;
  // Half the divisor is added to the magnitude, so signs mirror: 3 at 144 DPI is 4.5 and gives 5,
  // and -3 gives -5.
  const std::int64_t half = kBaseDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kBaseDpi
                                       : -((-product + half) / kBaseDpi));
}

PointRecord Screens::ToClient(PointRecord p) const { return {p.x - client.left, p.y - client.top}; }
PointRecord Screens::ToScreen(PointRecord p) const { return {p.x + client.left, p.y + client.top}; }
Rect Screens::ToClient(Rect r) const { return Moved(r, -client.left, -client.top); }
Rect Screens::ToScreen(Rect r) const { return Moved(r, client.left, client.top); }

Rect Screens::Shown() const { return {0, 0, client.width, client.height}; }

const Monitor* Screens::MonitorAt(PointRecord p) const {
  // Monitor areas are in screen coordinates, so the client point is converted before measuring.
  const PointRecord at = ToScreen(p);
  const Monitor* nearest = nullptr;
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  for (const Monitor& m : monitors) {
    if (Intersect(m.area, client).empty()) continue;  // not part of the capture
    const std::int64_t d = DistanceSquared(m.area, at);
    // The strict comparison keeps the earlier monitor on a tie. The pointer refers into `monitors`
    // and lasts only while that vector is unchanged.
    if (d < best) best = d, nearest = &m;
  }
  return nearest;
}

Rect Screens::AreaAt(PointRecord p) const {
  const Monitor* m = MonitorAt(p);
  return m ? ToClient(Intersect(m->area, client)) : Shown();
}

int Screens::DpiAt(PointRecord p) const {
  const Monitor* m = MonitorAt(p);
  return m ? m->dpi : kBaseDpi;
}

Screens OneScreen(Size size, int dpi) {
  const Rect r{0, 0, size.width, size.height};
  return {r, {Monitor{r, r, dpi}}, r};
}

}  // namespace core
