// The tool bar's shape: one row as designed, two on a screen too small for
// that row beside the action bar, and every button reachable on the screen.
#include "core/tool_bar_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/selection_aids.h"

namespace core {

static void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

constexpr Size kBar{88, 26};

TEST(ToolBarCell, OneRowAsDesignedOrTheToolsAboveTheSwatchesAndWidths) {
  const struct {
    int index, rows;
    Rect expected;
  } cases[] = {
      {0, 1, {2, 3, 20, 20}},    {7, 1, {142, 3, 20, 20}},  {8, 1, {166, 3, 20, 20}},
      {13, 1, {266, 3, 20, 20}}, {14, 1, {290, 3, 20, 20}}, {16, 1, {330, 3, 20, 20}},
      {0, 2, {2, 3, 20, 20}},    {7, 2, {142, 3, 20, 20}},  {8, 2, {2, 26, 20, 20}},
      {13, 2, {102, 26, 20, 20}}, {14, 2, {126, 26, 20, 20}}, {16, 2, {166, 26, 20, 20}},
      {17, 1, {354, 3, 20, 20}}, {17, 2, {166, 3, 20, 20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToolBarCell(c.index, c.rows), c.expected) << c.index << " in " << c.rows;
  }
  EXPECT_EQ(ToolBarSize(1).width, 376);
  EXPECT_EQ(ToolBarSize(1).height, 26);
  EXPECT_EQ(ToolBarSize(2).width, 188);
  EXPECT_EQ(ToolBarSize(2).height, 49);
  for (const int rows : {1, 2}) {
    const Size size = ToolBarSize(rows);
    for (int i = 0; i < kToolBarButtons; ++i) {
      const Rect a = ToolBarCell(i, rows);
      EXPECT_EQ(Intersect(a, {1, 1, size.width - 2, size.height - 2}), a) << i << " off the bar";
      for (int j = i + 1; j < kToolBarButtons; ++j) {
        EXPECT_TRUE(Intersect(a, ToolBarCell(j, rows)).empty()) << i << " over " << j;
      }
    }
  }
}

// Every place of the action bar on the screen, one by one; a screen without
// room for the action bar counts as too small.
bool FitsEverywhere(Size screen, Size tools) {
  if (screen.width < kBar.width || screen.height < kBar.height) return false;
  const Screens one = OneScreen(screen);
  for (int y = 0; y + kBar.height <= screen.height; ++y) {
    for (int x = 0; x + kBar.width <= screen.width; ++x) {
      const PointRecord p = PlaceToolBar({x, y}, kBar, tools, one, {});
      const Rect placed{p.x, p.y, tools.width, tools.height};
      if (Intersect(placed, one.Shown()) != placed) return false;
      if (!Intersect(placed, {x, y, kBar.width, kBar.height}).empty()) return false;
    }
  }
  return true;
}

TEST(ToolBarFitsBeside, AgreesWithEveryPlaceOfTheActionBar) {
  // On a 376-wide screen the tool bar is on neither side (376 + 4 + 88 > 376).
  // With 80 rows an action bar at row 29 is too high for the row above
  // (29 < 4 + 26) and too low for the row below (29 + 26 + 4 + 26 > 80), and
  // the row below moved up onto the screen, at 54, overlaps it (29 + 26 > 54);
  // with 81 rows that row, at 55, clears it. Side by side the action bar needs
  // 380 columns on its left or 380 + 88 on its right wherever it lies: 847.
  const struct {
    Size screen;
    int rows;
    bool fits;
  } cases[] = {
      {{320, 200}, 1, false}, {{320, 200}, 2, true},  {{376, 80}, 1, false},
      {{376, 81}, 1, true},   {{847, 26}, 1, true},   {{846, 26}, 1, false},
      {{375, 400}, 1, false}, {{600, 48}, 2, false},  {{280, 100}, 2, false},
      {{88, 26}, 1, false},   {{87, 26}, 1, false},   {{640, 480}, 1, true},
      {{188, 200}, 2, true},  {{187, 200}, 2, false},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.screen.width) + " x " +
                             std::to_string(c.screen.height) + " in " + std::to_string(c.rows);
    const Size tools = ToolBarSize(c.rows);
    EXPECT_EQ(ToolBarFitsBeside(c.screen, kBaseDpi, kBar, tools), c.fits) << what;
    EXPECT_EQ(FitsEverywhere(c.screen, tools), c.fits) << what << ", place by place";
  }
}

TEST(ToolBarRows, TwoOnlyWhereAMonitorTheCaptureShowsIsTooSmallForOne) {
  EXPECT_EQ(ToolBarRows(OneScreen({1366, 768}), kBar), 1);
  EXPECT_EQ(ToolBarRows(OneScreen({1023, 767}), kBar), 1);
  EXPECT_EQ(ToolBarRows(OneScreen({376, 85}), kBar), 1);
  EXPECT_EQ(ToolBarRows(OneScreen({320, 200}), kBar), 2);
  EXPECT_EQ(ToolBarRows(OneScreen({376, 80}), kBar), 2);
  Screens s;
  s.virtualScreen = {-320, 0, 1686, 768};
  s.monitors = {{{0, 0, 1366, 768}, {0, 0, 1366, 728}, 96}, {{-320, 0, 320, 200}, {}, 96}};
  s.client = {0, 0, 1366, 768};
  EXPECT_EQ(ToolBarRows(s, kBar), 1) << "the small monitor is not under the capture";
  s.client = s.virtualScreen;
  EXPECT_EQ(ToolBarRows(s, kBar), 2) << "the capture shows the small monitor";
}

TEST(PlaceToolBar, TwoRowsOnA320By200Screen) {
  const Screens screen = OneScreen({320, 200});
  const Size tools = ToolBarSize(2);
  const struct {
    const char* what;
    PointRecord actionBar;
    PointRecord expected;
  } cases[] = {
      // Ctrl+A: the bar at 320 - 88 = 232, 200 - 26 = 174. Left (40) is too
      // low for 49 rows, right and below are off the screen: above at
      // 174 - 4 - 49 = 121, right edges in line at 232 + 88 - 188 = 132.
      {"the whole screen selected", {232, 174}, {132, 121}},
      // 10 + 88 + 4 = 102 on the right.
      {"at the top-left corner", {10, 10}, {102, 10}},
      // 200 - 4 - 188 = 8 on the left.
      {"in the middle of the top", {200, 0}, {8, 0}},
      // Neither side (100 - 4 - 188 < 0, 100 + 92 + 188 > 320): below at
      // 60 + 30 = 90, 100 + 88 - 188 = 0.
      {"in the middle", {100, 60}, {0, 90}},
  };
  for (const auto& c : cases) {
    const PointRecord at = PlaceToolBar(c.actionBar, kBar, tools, screen, {});
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

}  // namespace
}  // namespace core
