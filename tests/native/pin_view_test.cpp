// A pinned picture: its zoom and opacity steps at their ends, the place after
// a zoom around the pointer, and the pixels it shows enlarged or reduced.
#include "core/pin_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace core {
namespace {

TEST(PinSteps, ZoomGoesByTensAndStaysBetweenTenAndEightHundred) {
  struct Case { int percent, notches, expected; };
  for (const Case c : {Case{100, 1, 110}, {100, -1, 90}, {100, 0, 100}, {10, -1, 10},
                       {20, -5, 10}, {800, 1, 800}, {790, 3, 800}, {100, 2147483647, 800},
                       {100, -2147483647, 10}}) {
    EXPECT_EQ(StepPinZoom(c.percent, c.notches), c.expected) << c.percent << " " << c.notches;
  }
}

TEST(PinSteps, OpacityGoesByTensAndStaysBetweenTenAndAHundred) {
  struct Case { int percent, notches, expected; };
  for (const Case c : {Case{100, 1, 100}, {100, -1, 90}, {50, 2, 70}, {10, -2, 10}, {30, -9, 10}}) {
    EXPECT_EQ(StepPinOpacity(c.percent, c.notches), c.expected) << c.percent << " " << c.notches;
  }
}

TEST(PinSteps, OpacityPercentIsTheWindowsOpacityRounded) {
  // 255 * p / 100: 229.5, 127.5 and 25.5 round up.
  struct Case { int percent, opacity; };
  for (const Case c : {Case{100, 255}, {90, 230}, {50, 128}, {10, 26}}) {
    EXPECT_EQ(OpacityOfPercent(c.percent), c.opacity) << c.percent;
  }
}

TEST(PinZoom, SizeIsRoundedAndNeverBelowOnePixel) {
  struct Case { Size picture; int percent; int width, height; };
  for (const Case c : {Case{{3, 5}, 110, 3, 6},  // 3.3 and 5.5
                       {{1, 1}, 10, 1, 1},       // 0.1
                       {{200, 100}, 800, 1600, 800},
                       {{15, 25}, 10, 2, 3}}) {  // 1.5 and 2.5
    const Size s = ZoomedSize(c.picture, c.percent);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
  }
}

TEST(PinZoom, ThePointUnderThePointerStaysThere) {
  const Rect shown{100, 50, 200, 100};
  struct Case { PointRecord pointer; Size size; Rect expected; };
  for (const Case c : {
           // 50 of 200 and 50 of 100 in: 55 of 220 and 55 of 110.
           Case{{150, 100}, {220, 110}, {95, 45, 220, 110}},
           Case{{150, 100}, {180, 90}, {105, 55, 180, 90}},
           // The top-left corner stays; the bottom-right one too.
           Case{{100, 50}, {220, 110}, {100, 50, 220, 110}},
           Case{{300, 150}, {220, 110}, {80, 40, 220, 110}},
       }) {
    EXPECT_EQ(ZoomAround(shown, c.pointer, c.size), c.expected);
  }
}

Image Row(std::vector<Pixel> pixels, int width) {
  Image image(width, static_cast<int>(pixels.size()) / width, 0);
  image.pixels = std::move(pixels);
  return image;
}

TEST(PinPixels, EnlargedPixelsAreSharpSquares) {
  const Image source = Row({1, 2, 3, 4}, 2);
  const Image whole = ScaleNearest(source, {4, 4}, {0, 0, 4, 4});
  EXPECT_EQ(whole.pixels, (std::vector<Pixel>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  // A part of the shown picture only: its middle four pixels.
  const Image middle = ScaleNearest(source, {4, 4}, {1, 1, 2, 2});
  EXPECT_EQ(middle.width, 2);
  EXPECT_EQ(middle.pixels, (std::vector<Pixel>{1, 2, 3, 4}));
}

TEST(PinPixels, EachShownPixelTakesThePixelUnderItsCentre) {
  const Image source = Row({10, 20, 30, 40}, 4);
  // Halved: the centres 0.5 and 1.5 of 2 lie over source pixels 1 and 3.
  EXPECT_EQ(ScaleNearest(source, {2, 1}, {0, 0, 2, 1}).pixels, (std::vector<Pixel>{20, 40}));
  // Three pixels shown five wide: centres at 0.3, 0.9, 1.5, 2.1 and 2.7.
  const Image three = Row({10, 20, 30}, 3);
  EXPECT_EQ(ScaleNearest(three, {5, 1}, {0, 0, 5, 1}).pixels,
            (std::vector<Pixel>{10, 10, 20, 30, 30}));
  // What lies outside the shown picture is left out.
  const Image cut = ScaleNearest(three, {5, 1}, {3, -2, 9, 9});
  EXPECT_EQ(cut.width, 2);
  EXPECT_EQ(cut.height, 1);
  EXPECT_EQ(cut.pixels, (std::vector<Pixel>{30, 30}));
  EXPECT_TRUE(ScaleNearest(three, {5, 1}, {5, 0, 2, 1}).empty());
}

TEST(PinNotice, BelowThePinOrAboveItAndOnTheScreen) {
  const Size notice{800, 32}, screen{1024, 768};
  struct Case { Rect pin; PointRecord expected; };
  for (const Case c : {
           Case{{100, 100, 50, 40}, {100, 144}},    // 100 + 40 + 4
           Case{{100, 700, 50, 40}, {100, 664}},    // 740 + 4 + 32 > 768: 700 - 4 - 32
           Case{{600, 100, 50, 40}, {224, 144}},    // 1024 - 800
           Case{{-30, 10, 50, 10}, {0, 24}},        // left of the screen
           Case{{0, 0, 100, 768}, {0, 0}},          // no room above either: on the screen
       }) {
    const PointRecord at = PlaceNoticeByPin(c.pin, notice, screen, 4);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
}

}  // namespace
}  // namespace core
