#pragma once
#include <cstdint>

#include "core/image.h"

namespace core {

// A point in client pixels of the selecting board, which are screen pixels too.
struct PointRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The rectangle between the two selection points, whichever way they were
// dragged. The column and row of the larger coordinates are not part of it.
constexpr Rect SelectionRectangle(PointRecord start, PointRecord end) {
  const std::int32_t left = start.x > end.x ? end.x : start.x;
  const std::int32_t right = start.x > end.x ? start.x : end.x;
  const std::int32_t top = start.y > end.y ? end.y : start.y;
  const std::int32_t bottom = start.y > end.y ? start.y : end.y;
  return {left, top, right - left, bottom - top};
}

}  // namespace core
