// What the pointer finds among the windows that were on the screen: the
// innermost control under it, never one hidden by a window or a control above,
// and the rectangles it steps out to with the wheel.
#include "core/window_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace core {

// Failures show rectangles as figures rather than bytes.
static void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

constexpr Rect kScreen{0, 0, 1000, 700};

// Two overlapping top-level windows, the upper one with nested controls.
enum : int {
  kUpper,             // top-level, topmost
  kToolbar,           //   its topmost control, lying over part of the panel
  kPanel,             //   a panel
  kButton,            //     a button in the panel
  kBox,               //     a group box in the panel
  kBoxField,          //       a field in the group box
  kUnderToolbar,      //     a control of the panel that the toolbar hides
  kLower,             // top-level, below the upper one
  kLowerUnderUpper,   //   its control where the upper window lies over it
  kLowerVisible,      //   its control beside the upper window
};

const WindowList& Desktop() {
  static const WindowList windows{
      {{100, 100, 400, 300}, -1},    {{300, 140, 60, 60}, kUpper},
      {{120, 150, 200, 200}, kUpper}, {{130, 160, 50, 20}, kPanel},
      {{130, 200, 150, 100}, kPanel}, {{140, 210, 20, 20}, kBox},
      {{300, 165, 15, 10}, kPanel},   {{300, 50, 500, 400}, -1},
      {{320, 110, 100, 100}, kLower}, {{600, 60, 100, 50}, kLower},
  };
  return windows;
}

TEST(NodesUnder, FindsThePathFromTheTopmostWindowToTheInnermostControl) {
  const struct {
    const char* what;
    PointRecord p;
    std::vector<int> expected;
  } cases[] = {
      {"a field three levels down", {145, 215}, {kUpper, kPanel, kBox, kBoxField}},
      {"the button's top-left pixel", {130, 160}, {kUpper, kPanel, kButton}},
      {"the button's last pixel", {179, 179}, {kUpper, kPanel, kButton}},
      {"the column right of the button is the panel", {180, 160}, {kUpper, kPanel}},
      {"the row below the button is the panel", {130, 180}, {kUpper, kPanel}},
      {"the box's last pixel", {279, 299}, {kUpper, kPanel, kBox}},
      {"the row below the box", {200, 300}, {kUpper, kPanel}},
      {"the toolbar over the panel's hidden control", {305, 170}, {kUpper, kToolbar}},
      {"the toolbar over the panel", {310, 150}, {kUpper, kToolbar}},
      {"the panel left of the toolbar", {299, 170}, {kUpper, kPanel}},
      {"the upper window over the lower one's control", {400, 150}, {kUpper}},
      {"the upper window's bottom-right pixel", {499, 399}, {kUpper}},
      {"the lower window right of the upper one", {500, 399}, {kLower}},
      {"the lower window below the upper one", {350, 400}, {kLower}},
      {"the lower window's visible control", {650, 80}, {kLower, kLowerVisible}},
      {"the desktop", {900, 600}, {}},
      {"the right column of the lower window", {800, 100}, {}},
      {"left of the screen", {-1, 150}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(NodesUnder(Desktop(), c.p), c.expected) << c.what;
}

TEST(OfferedRectangle, StepsOutToTheScreenAndBackInClamped) {
  const Rect field{140, 210, 20, 20}, box{130, 200, 150, 100}, panel{120, 150, 200, 200},
      upper{100, 100, 400, 300}, lower{300, 50, 500, 400}, lowerVisible{600, 60, 100, 50};
  const struct {
    const char* what;
    PointRecord p;
    int stepsOut;
    Rect expected;
    int stepsAfter;
  } cases[] = {
      {"the innermost", {145, 215}, 0, field, 0},
      {"one out", {145, 215}, 1, box, 1},
      {"two out", {145, 215}, 2, panel, 2},
      {"the window", {145, 215}, 3, upper, 3},
      {"out of the window is the screen", {145, 215}, 4, kScreen, 4},
      {"beyond the screen stays there", {145, 215}, 9, kScreen, 4},
      {"in beyond the innermost stays there", {145, 215}, -2, field, 0},
      {"a control of the lower window", {650, 80}, 0, lowerVisible, 0},
      {"the lower window", {650, 80}, 1, lower, 1},
      {"stepped far out over a shallower window", {650, 80}, 3, kScreen, 2},
      {"the desktop is the screen", {900, 600}, 0, kScreen, 0},
      {"stepped out over the desktop", {900, 600}, 2, kScreen, 0},
      {"stepped in over the desktop", {900, 600}, -1, kScreen, 0},
  };
  for (const auto& c : cases) {
    int steps = c.stepsOut;
    EXPECT_EQ(OfferedRectangle(Desktop(), c.p, steps, kScreen), c.expected) << c.what;
    EXPECT_EQ(steps, c.stepsAfter) << c.what;
  }
}

TEST(OfferedRectangle, NoWindowsOffersTheWholeScreen) {
  int steps = 1;
  EXPECT_EQ(OfferedRectangle({}, {10, 10}, steps, kScreen), kScreen);
  EXPECT_EQ(steps, 0);
}

}  // namespace
}  // namespace core
