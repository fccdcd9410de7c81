// The rectangle between the two points of a selection drag.
#include "core/selection_rectangle.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(SelectionRectangle, IsTheSameWhicheverWayTheDragWent) {
  const struct {
    const char* what;
    PointRecord start, end;
  } drags[] = {
      {"up and to the left", {100, 50}, {40, 80}},
      {"down and to the right", {40, 50}, {100, 80}},
      {"up and to the right", {40, 80}, {100, 50}},
      {"down and to the left", {100, 80}, {40, 50}},
  };
  for (const auto& d : drags) {
    EXPECT_EQ(SelectionRectangle(d.start, d.end), (Rect{40, 50, 60, 30})) << d.what;
  }
}

TEST(SelectionRectangle, HasNoWidthOrHeightWhenTheDragDidNotMoveThatWay) {
  EXPECT_EQ(SelectionRectangle({70, 20}, {70, 90}), (Rect{70, 20, 0, 70}));
  EXPECT_EQ(SelectionRectangle({30, 90}, {10, 90}), (Rect{10, 90, 20, 0}));
  EXPECT_EQ(SelectionRectangle({25, 35}, {25, 35}), (Rect{25, 35, 0, 0}));
  EXPECT_TRUE(SelectionRectangle({25, 35}, {25, 35}).empty());
}

TEST(SelectionRectangle, WorksWithPointsLeftOfAndAboveTheOrigin) {
  // A board on a monitor left of or above the main one has negative screen coordinates.
  EXPECT_EQ(SelectionRectangle({-10, 5}, {-200, -40}), (Rect{-200, -40, 190, 45}));
}

}  // namespace
}  // namespace core
