// The one geometry value: monitors of mixed DPI on a virtual screen whose
// origin is negative, the monitor an aid goes on, and the scaling of the
// interface's fixed sizes. Every expected figure is worked out by hand.
#include "core/screens.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/selection_aids.h"
#include "core/selection_handles.h"

namespace core {

static void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

// A 1920 x 1080 primary monitor at 96 DPI and a 2560 x 1440 one at 144 DPI
// left of it, their top edges in line; the task bar at the bottom of each.
// The capture covers the whole virtual screen, so client coordinates are
// screen coordinates moved right by 2560: the left monitor is at client 0 to
// 2559, the primary one at 2560 to 4479; below the primary one, rows 1080 to
// 1439 of client columns 2560 and on lie on no monitor.
Screens TwoMonitors() {
  Screens s;
  s.virtualScreen = {-2560, 0, 4480, 1440};
  s.monitors = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96},
                {{-2560, 0, 2560, 1440}, {-2560, 0, 2560, 1400}, 144}};
  s.client = {-2560, 0, 4480, 1440};
  return s;
}

constexpr Rect kLeftMonitor{0, 0, 2560, 1440};     // in client coordinates
constexpr Rect kPrimary{2560, 0, 1920, 1080};      // in client coordinates

TEST(Scale, RoundsToTheNearestPixelWithHalvesAwayFromZero) {
  const struct {
    int size, dpi, expected;
  } cases[] = {
      {6, 96, 6},     {6, 144, 9},    {4, 144, 6},    {5, 144, 8},   // 7.5 up
      {1, 120, 1},    {2, 120, 3},    {3, 120, 4},    {4, 120, 5},   // 1.25, 2.5, 3.75, 5
      {20, 144, 30},  {8, 192, 16},   {7, 168, 12},   {1, 72, 1},    // 12.25, 0.75
      {-5, 144, -8},  {-1, 120, -1},  {0, 144, 0},    {7, 0, 7},     // -7.5, -1.25; 0 DPI: 96
      {7, -96, 7},    {100000, 480, 500000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Scale(c.size, c.dpi), c.expected) << c.size << " at " << c.dpi;
  }
}

TEST(Screens, FindTheMonitorUnderAPointOrTheNearestOne) {
  const Screens s = TwoMonitors();
  const struct {
    const char* what;
    PointRecord p;
    Rect area;
    int dpi;
  } cases[] = {
      {"on the left monitor", {100, 100}, kLeftMonitor, 144},
      {"the left monitor's last column", {2559, 500}, kLeftMonitor, 144},
      {"the primary's first column", {2560, 500}, kPrimary, 96},
      {"the primary's bottom-right pixel", {4479, 1079}, kPrimary, 96},
      // Below the primary: 121 rows from it, 441 columns from the left one.
      {"on no monitor, nearer the primary", {3000, 1200}, kPrimary, 96},
      // 221 rows from the primary, 41 columns from the left monitor.
      {"on no monitor, nearer the left one", {2600, 1300}, kLeftMonitor, 144},
      {"left of every monitor", {-50, 100}, kLeftMonitor, 144},
      {"right of every monitor", {5000, -20}, kPrimary, 96},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.AreaAt(c.p), c.area) << c.what;
    EXPECT_EQ(s.DpiAt(c.p), c.dpi) << c.what;
  }
}

TEST(Screens, TurnScreenIntoClientCoordinatesAndBack) {
  const Screens s = TwoMonitors();
  EXPECT_EQ(s.ToClient(PointRecord{-2560, 0}).x, 0);
  EXPECT_EQ(s.ToClient(PointRecord{0, 0}).x, 2560);
  EXPECT_EQ(s.ToClient(PointRecord{-1, 7}).y, 7);
  EXPECT_EQ(s.ToScreen(PointRecord{2560, 3}).x, 0);
  EXPECT_EQ(s.ToClient(Rect{0, 0, 1920, 1080}), kPrimary);
  EXPECT_EQ(s.ToScreen(kLeftMonitor), (Rect{-2560, 0, 2560, 1440}));
  EXPECT_EQ(s.Shown(), (Rect{0, 0, 4480, 1440}));
}

// As the capture is today: it covers the primary monitor only, and the
// monitor beside it is not on the capture window at all.
TEST(Screens, NeverPlaceOnAMonitorTheCaptureDoesNotShow) {
  Screens s = TwoMonitors();
  s.client = {0, 0, 1920, 1080};
  // Client -5 is screen -5: on the left monitor, which the capture does not show.
  EXPECT_EQ(s.AreaAt({-5, 500}), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(s.DpiAt({-5, 500}), 96);
  // A release past the bottom-right corner keeps the bar on the capture.
  const PointRecord bar = PlaceActionBar({1925, 1085}, {88, 26}, s);
  EXPECT_EQ(bar.x, 1832);  // 1920 - 88
  EXPECT_EQ(bar.y, 1054);  // 1080 - 26
  // A capture over part of a monitor only: the part it shows.
  s.client = {-100, 0, 1100, 500};
  EXPECT_EQ(s.AreaAt({50, 50}), (Rect{0, 0, 100, 500}));  // left monitor's columns -100 to -1
  EXPECT_EQ(s.AreaAt({150, 50}), (Rect{100, 0, 1000, 500}));
  // Without a monitor the capture's whole client area, at 96 DPI.
  s.monitors.clear();
  EXPECT_EQ(s.AreaAt({150, 50}), (Rect{0, 0, 1100, 500}));
  EXPECT_EQ(s.DpiAt({150, 50}), 96);
}

TEST(PlaceActionBar, StaysOnTheReleasePointsMonitor) {
  const Screens s = TwoMonitors();
  const Size bar{88, 26};
  const struct {
    const char* what;
    PointRecord release;
    PointRecord expected;
  } cases[] = {
      {"in the middle of the left monitor", {1000, 700}, {1000, 700}},
      // 2560 - 88 = 2472: not over the shared edge onto the primary.
      {"near the shared edge, left of it", {2550, 700}, {2472, 700}},
      {"the left monitor's bottom-right corner", {2559, 1439}, {2472, 1414}},
      // The primary ends at row 1080, the left monitor at 1440: 1080 - 26 = 1054.
      {"the primary's first column, near its bottom", {2560, 1070}, {2560, 1054}},
      {"the primary's right edge", {4470, 10}, {4392, 10}},  // 4480 - 88
      {"below the primary, on no monitor", {4000, 1300}, {4000, 1054}},
  };
  for (const auto& c : cases) {
    const PointRecord at = PlaceActionBar(c.release, bar, s);
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

TEST(PlaceToolBar, StaysOnTheActionBarsMonitorWithAGapOfItsDpi) {
  const Screens s = TwoMonitors();
  const Size bar{88, 26}, tools{352, 26};
  const struct {
    const char* what;
    PointRecord actionBar;
    PointRecord expected;
  } cases[] = {
      // At 144 DPI the gap is 6: 2480 - 6 - 352 = 2122.
      {"left of the bar on the left monitor", {2480, 600}, {2122, 600}},
      // 2570 - 4 - 352 = 2214 lies on the left monitor: on the right instead,
      // 2570 + 88 + 4 = 2662.
      {"not across the shared edge: right of the bar", {2570, 600}, {2662, 600}},
      // 100 + 88 + 6 = 194.
      {"right of the bar at the left monitor's left edge", {100, 1414}, {194, 1414}},
      // 4392 - 4 - 352 = 4036, on the primary.
      {"left of the bar at the primary's bottom-right", {4392, 1054}, {4036, 1054}},
  };
  for (const auto& c : cases) {
    const PointRecord at = PlaceToolBar(c.actionBar, bar, tools, s, {});
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

TEST(PlaceLoupe, ScaledAndOnThePointersMonitor) {
  const Screens s = TwoMonitors();
  // 15 cells of 12 pixels at 144 DPI, a pixel of frame on either side, the
  // 11-row caption and its last row: 182 x 194. At 96 DPI 122 x 134.
  EXPECT_EQ(LoupeSize(144).width, 182);
  EXPECT_EQ(LoupeSize(144).height, 194);
  EXPECT_EQ(LoupeSize(96).width, 122);
  EXPECT_EQ(LoupeSize(96).height, 134);
  const struct {
    const char* what;
    PointRecord pointer;
    Rect expected;
  } cases[] = {
      // Gap 30: 2540 + 30 + 182 > 2560, so before it: 2540 - 30 - 182 = 2328.
      {"left monitor, at the shared edge", {2540, 700}, {2328, 730, 182, 194}},
      // Gap 20: 1075 + 20 + 134 > 1080, so above: 1075 - 20 - 134 = 921.
      {"primary, at its bottom", {2565, 1075}, {2585, 921, 122, 134}},
      // Nearest is the primary: placed as for its bottom row.
      {"below the primary, on no monitor", {3000, 1300}, {3020, 1146, 122, 134}},
  };
  for (const auto& c : cases) {
    const Size loupe = LoupeSize(s.DpiAt(c.pointer));
    EXPECT_EQ(PlaceLoupe(c.pointer, loupe, s), c.expected) << c.what;
  }
}

TEST(DrawLoupe, EnlargesEachPixelToTheScaledCell) {
  Image frozen(30, 30, Rgb(0, 0, 0));
  frozen.row(10)[11] = Rgb(255, 0, 0);  // one cell right of the centre pixel at (10, 10)
  const Image loupe = DrawLoupe(frozen, {10, 10}, 144);
  ASSERT_EQ(loupe.width, 182);
  // The red cell is the ninth of its row: columns 1 + 8 x 12 = 97 to 108.
  for (int x = 97; x < 109; ++x) {
    EXPECT_EQ(loupe.at(x, 1 + 7 * 12 + 5), Rgb(255, 0, 0)) << x;
  }
  EXPECT_NE(loupe.at(96, 1 + 7 * 12 + 5), Rgb(255, 0, 0));
  EXPECT_NE(loupe.at(109, 1 + 7 * 12 + 5), Rgb(255, 0, 0));
}

TEST(PlaceReadout, StaysOnTheMonitorOfTheSelectionsCorner) {
  const Screens s = TwoMonitors();
  const Size label{40, 13};
  const struct {
    const char* what;
    Rect selection;
    Rect expected;
  } cases[] = {
      // Gap 2 at 96 DPI: above at 300 - 1 - 2 - 13 = 284, left 2600 - 1.
      {"on the primary", {2600, 300, 50, 50}, {2599, 284, 40, 13}},
      // Gap 3 at 144 DPI: 300 - 1 - 3 - 13 = 283; kept left of the shared
      // edge at 2560 - 40 = 2520 though the selection goes on past it.
      {"corner on the left monitor, near the shared edge", {2530, 300, 200, 50},
       {2520, 283, 40, 13}},
      // No room above: inside, 2500 - 1 + 2 + 3 = 2504 and -1 + 2 + 3 = 4.
      {"at the left monitor's top edge", {2500, 0, 100, 50}, {2504, 4, 40, 13}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceReadout(c.selection, label, s), c.expected) << c.what;
}

TEST(HandleRects, ScaledToTheMonitorUnderEachHandle) {
  const Screens s = TwoMonitors();
  // Columns 2500 to 2619: the left handles on the left monitor (side 9,
  // starting 4 before the point), the right ones on the primary (side 6,
  // 3 before). Rows 100 to 119, the middle row 109, the middle column 2559.
  const std::vector<Rect> squares = HandleRects({2500, 100, 120, 20}, s);
  ASSERT_EQ(squares.size(), 8u);
  EXPECT_EQ(squares[0], (Rect{2496, 105, 9, 9}));  // Left, at (2500, 109)
  EXPECT_EQ(squares[1], (Rect{2616, 106, 6, 6}));  // Right, at (2619, 109)
  EXPECT_EQ(squares[2], (Rect{2555, 96, 9, 9}));   // Top, at (2559, 100)
  EXPECT_EQ(squares[7], (Rect{2616, 116, 6, 6}));  // BottomRight, at (2619, 119)
  const std::vector<OverlayItem> items = HandleItems({2500, 100, 120, 20}, 1, 2, s);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].pixels.width, 9);
  EXPECT_EQ(items[0].pixels.at(4, 4), 1u);
  EXPECT_EQ(items[0].pixels.at(0, 4), 2u);
  EXPECT_EQ(items[1].pixels.width, 6);
}

TEST(GripAt, ReachesAsFarAsThePointersMonitorScalesIt) {
  const Screens s = TwoMonitors();
  const struct {
    const char* what;
    Rect selection;
    PointRecord p;
    Grip expected;
  } cases[] = {
      // Reach 6 at 144 DPI.
      {"six left of the left edge at 144 DPI", {100, 100, 40, 20}, {94, 109}, Grip::Left},
      {"seven left of it", {100, 100, 40, 20}, {93, 109}, Grip::None},
      // Reach 4 at 96 DPI.
      {"four right of the right edge at 96 DPI", {3000, 100, 40, 20}, {3043, 109}, Grip::Right},
      {"five right of it", {3000, 100, 40, 20}, {3044, 109}, Grip::None},
  };
  for (const auto& c : cases) EXPECT_EQ(GripAt(c.selection, c.p, s), c.expected) << c.what;
}

TEST(DragGrip, KeepsTheSelectionOnWhatTheCaptureShowsAcrossMonitors) {
  const Screens s = TwoMonitors();
  // Across the shared edge freely; stopped at the virtual screen's edges.
  EXPECT_EQ(DragGrip({2500, 100, 40, 20}, Grip::Inside, 200, 0, s), (Rect{2700, 100, 40, 20}));
  EXPECT_EQ(DragGrip({100, 100, 40, 20}, Grip::Inside, -300, 2000, s), (Rect{0, 1420, 40, 20}));
  EXPECT_EQ(DragGrip({4400, 100, 40, 20}, Grip::Right, 500, 0, s), (Rect{4400, 100, 80, 20}));
  const SelectionPoints p = NudgeSelection({4470, 10}, {4480, 20}, 10, 0, false, s);
  EXPECT_EQ(p.start.x, 4470);
  EXPECT_EQ(p.end.x, 4480);
}

}  // namespace
}  // namespace core
