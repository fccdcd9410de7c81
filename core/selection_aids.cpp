#include "core/selection_aids.h"

#include <algorithm>

namespace core {
namespace {

// The start of a span of `length` at `wanted`, moved back just enough to end
// within `limit`, and never before 0.
int KeepWithin(int wanted, int length, int limit) {
  return std::max(0, std::min(wanted, limit - length));
}

}  // namespace

PointRecord PlaceActionBar(PointRecord release, Size bar, Size screen) {
  return {KeepWithin(release.x, bar.width, screen.width),
          KeepWithin(release.y, bar.height, screen.height)};
}

}  // namespace core
