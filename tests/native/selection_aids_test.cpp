// The arithmetic of the selection aids: the action bar, the size readout, the
// loupe and the arrow keys, against screens of every shape that matters.
#include "core/selection_aids.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(PlaceActionBar, StaysAtTheReleaseUnlessThatWouldLeaveTheScreen) {
  const Size bar{88, 26};
  const struct {
    const char* what;
    PointRecord release;
    Size screen;
    PointRecord expected;
  } cases[] = {
      {"in the middle", {400, 300}, {1366, 768}, {400, 300}},
      {"just fits at the right edge", {1278, 300}, {1366, 768}, {1278, 300}},
      {"one pixel past the right edge", {1279, 300}, {1366, 768}, {1278, 300}},
      {"at the last column", {1365, 300}, {1366, 768}, {1278, 300}},
      {"just fits at the bottom", {400, 742}, {1366, 768}, {400, 742}},
      {"past the bottom", {400, 760}, {1366, 768}, {400, 742}},
      {"bottom-right corner", {1365, 767}, {1366, 768}, {1278, 742}},
      {"top-left corner", {0, 0}, {1366, 768}, {0, 0}},
      {"screen exactly the bar's size", {50, 20}, {88, 26}, {0, 0}},
      {"screen narrower than the bar", {5, 5}, {60, 768}, {0, 5}},
      {"1 x 1 screen", {0, 0}, {1, 1}, {0, 0}},
  };
  for (const auto& c : cases) {
    const PointRecord at = PlaceActionBar(c.release, bar, c.screen);
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

}  // namespace
}  // namespace core
