// The marks' pixels over the frozen picture: each kind at exact coordinates
// against values worked out from its drawing rule, then clipping, order and
// repainting a part of the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/marks/mark.h"
#include "core/marks/mark_shapes.h"

namespace core::marks {
namespace {

// The three channels differ, and a partly covered pixel is a mix of this and the mark's colour, so
// an expected value can be worked back to one coverage.
constexpr Pixel kUnder = Rgb(100, 150, 200);
constexpr Pixel kRed = SwatchColour(Swatch::Red);
constexpr Pixel kBlue = SwatchColour(Swatch::Blue);
constexpr Pixel kWhite = SwatchColour(Swatch::White);
constexpr Pixel kBlack = SwatchColour(Swatch::Black);

struct Expected {
  int x, y;
  Pixel pixel;
};

// Step numbers and text masks are not parameters here; the tests that need them set them on the
// returned mark.
Mark Make(Tool tool, Pixel colour, Width width, std::vector<PointRecord> points) {
  Mark mark;
  mark.tool = tool;
  mark.colour = colour;
  mark.width = width;
  mark.points = std::move(points);
  return mark;
}

// The default clip is larger than the pictures used, so painting must also stop at the picture's
// own edges. The draft is a borrowed pointer and null means there is none.
Image Painted(const Image& frozen, const std::vector<Mark>& marks, const Mark* draft = nullptr,
              Rect clip = {0, 0, 1000, 1000}) {
  // The fill is a colour no table expects. A pixel that PaintMarks failed to take from the frozen
  // picture would keep it and fail the comparison.
  Image target(frozen.width, frozen.height, Rgb(1, 2, 3));
  PaintMarks(target, frozen, marks, draft, clip, frozen.bounds());
  return target;
}

Image Painted(const Mark& mark) { return Painted(Image(100, 70, kUnder), {mark}); }

// Values are compared exactly, with no tolerance, so a change in rounding shows as well as a
// change in shape. The checks are not fatal, so one run lists all the wrong pixels of a table.
void ExpectPixels(const Image& image, std::initializer_list<Expected> table) {
  for (const Expected& e : table) {
    EXPECT_EQ(image.at(e.x, e.y), e.pixel) << "at (" << e.x << ", " << e.y << ")";
  }
}

TEST(PaintRectangle, OpaqueBandsAlongTheInsideOfTheBox) {
  // The box {10, 10, 20, 15}, dragged from its bottom-right corner; medium: 4.
  const Image image = Painted(Make(Tool::Rectangle, kRed, Width::Medium, {{30, 25}, {10, 10}}));
  // Columns 10-29 and rows 10-24 belong to the box. Neighbouring entries straddle each band's
  // inner edge: columns 13 and 14, columns 25 and 26, rows 13 and 14, rows 20 and 21. Column 30
  // and row 25 are already outside.
  ExpectPixels(image, {
                          {10, 10, kRed},   {29, 24, kRed},    {13, 17, kRed},   {14, 17, kUnder},
                          {26, 17, kRed},   {25, 17, kUnder},  {20, 13, kRed},   {20, 14, kUnder},
                          {20, 21, kRed},   {20, 20, kUnder},  {9, 10, kUnder},  {30, 10, kUnder},
                          {20, 25, kUnder}, {20, 9, kUnder},   {29, 13, kRed},   {26, 21, kRed},
                      });
}

TEST(PaintRectangle, ABoxNarrowerThanTwoWidthsIsFilled) {
  // 7 columns for a medium stroke (4): no room for two bands.
  const Image image = Painted(Make(Tool::Rectangle, kRed, Width::Medium, {{10, 10}, {17, 40}}));
  // The box holds columns 10-16 and rows 10-39. Bands of 4 from both sides would share column 13,
  // and the fill gives the same opaque pixels with no gap.
  ExpectPixels(image, {{13, 20, kRed}, {16, 39, kRed}, {10, 10, kRed}, {17, 20, kUnder}, {13, 40, kUnder}});
  // Exactly two widths: the bands meet, which is also every pixel.
  const Image meeting = Painted(Make(Tool::Rectangle, kRed, Width::Thin, {{10, 10}, {14, 30}}));
  ExpectPixels(meeting, {{11, 20, kRed}, {12, 20, kRed}, {14, 20, kUnder}});
}

TEST(PaintEllipse, ACircleStrokeCentredOnTheShrunkCircle) {
  // Box {10, 10, 40, 40}, medium: the middle line is the circle of radius 18
  // about (30, 30), so a pixel covers 2.5 - |distance - 18|.
  const Image image = Painted(Make(Tool::Ellipse, kRed, Width::Medium, {{10, 10}, {50, 50}}));
  // Distances run from pixel centres and coverage is held between 0 and 1. Pixel (10, 30) has its
  // centre at (10.5, 30.5), 19.506 from the middle, so it covers 2.5 - 1.506 = 0.994 and its red
  // is 100 + 155 * 0.994 = 254. At (15, 15) the distance is 20.506, which gives just under zero,
  // so the ground stays as it is.
  ExpectPixels(image, {
                          {9, 30, kUnder},  // just outside the box
                          {10, 30, Rgb(254, 1, 1)},
                          {11, 30, kRed},
                          {13, 30, kRed},
                          {14, 30, Rgb(101, 149, 198)},
                          {15, 30, kUnder},
                          {30, 10, Rgb(254, 1, 1)},
                          {30, 14, Rgb(101, 149, 198)},
                          {15, 15, kUnder},  // the box's corner
                          {16, 16, kRed},
                          {17, 17, kRed},
                          {18, 18, Rgb(218, 35, 47)},
                          {30, 30, kUnder},
                      });
}

TEST(PaintEllipse, AFlatEllipseWithTheDistanceToItsNearestPoint) {
  // Box {10, 10, 60, 30}, thin: semi-axes 29 and 14 about (40, 25); values
  // from the true distance to the nearest point of that ellipse.
  const Image image = Painted(Make(Tool::Ellipse, kRed, Width::Thin, {{10, 10}, {70, 40}}));
  // Coverage is 1.5 less the distance. At the flat top, (40, 10) is half a pixel from the curve
  // and comes out full, while at the sharply bent end (10, 25) is slightly further away and does
  // not. (69, 24) and (67, 24) mirror (10, 25) and (12, 25) through the centre and must match
  // them. The entries at columns 15, 16 and 20 lie where the curve slants, so the nearest point is
  // in neither the pixel's row nor its column.
  ExpectPixels(image, {
                          {10, 25, Rgb(252, 3, 3)},      {11, 25, kRed},
                          {12, 25, Rgb(104, 146, 195)},  {69, 24, Rgb(252, 3, 3)},
                          {67, 24, Rgb(104, 146, 195)},  {40, 10, kRed},
                          {40, 11, kRed},                {40, 12, kUnder},
                          {40, 39, kRed},                {40, 40, kUnder},
                          {20, 13, Rgb(171, 82, 109)},   {20, 14, kRed},
                          {20, 15, Rgb(210, 43, 58)},    {20, 16, kUnder},
                          {15, 18, Rgb(212, 42, 55)},    {16, 18, Rgb(117, 134, 179)},
                      });
}

// The true distance from (px, py) to the ellipse x = a cos t, y = b sin t,
// worked out apart from the painter: the nearest of many points of the
// quarter the point folds onto, refined by golden sections.
double NearestOnEllipse(double px, double py, double a, double b) {
  px = std::abs(px);
  py = std::abs(py);
  const auto squared = [&](double t) {
    const double dx = px - a * std::cos(t), dy = py - b * std::sin(t);
    return dx * dx + dy * dy;
  };
  constexpr int kSamples = 256;
  constexpr double kQuarter = 1.5707963267948966;
  int best = 0;
  for (int i = 1; i <= kSamples; ++i) {
    if (squared(kQuarter * i / kSamples) < squared(kQuarter * best / kSamples)) best = i;
  }
  double low = kQuarter * std::max(0, best - 1) / kSamples;
  double high = kQuarter * std::min(kSamples, best + 1) / kSamples;
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  for (int i = 0; i < 60; ++i) {
    const double m1 = high - ratio * (high - low), m2 = low + ratio * (high - low);
    if (squared(m1) < squared(m2)) {
      high = m2;
    } else {
      low = m1;
    }
  }
  return std::sqrt(squared((low + high) / 2));
}

// How far the painter's distance to the ellipse may be from the true one.
constexpr double kDistanceBound = 1e-3;

TEST(PaintEllipse, EveryPixelOfTheBoxAsTheTrueDistanceGivesIt) {
  // Round, flat, tall, thin and tiny ellipses: each pixel of the box covered
  // by clamp(w/2 + 0.5 - d, 0, 1) of the colour, d the true distance to the
  // middle line give or take kDistanceBound, and none outside the box. So a
  // pixel wholly inside or outside the stroke is exact, and a channel of a
  // soft edge is at most one off the value the true distance gives.
  struct Case {
    const char* name;
    Width width;
    PointRecord from, to;
  };
  const Case cases[] = {
      {"circle", Width::Medium, {20, 20}, {220, 220}},
      {"flat", Width::Thick, {5, 100}, {335, 141}},
      {"very flat", Width::Thin, {5, 100}, {335, 109}},
      {"tall", Width::Medium, {150, 2}, {181, 338}},
      {"a half screen's shape", Width::Medium, {10, 10}, {330, 190}},
      {"little wider than the stroke", Width::Thick, {40, 40}, {53, 160}},
      {"tiny", Width::Thin, {60, 60}, {64, 63}},
      {"flat about a pixel's centre", Width::Thin, {10, 300}, {157, 305}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mark mark = Make(Tool::Ellipse, kRed, c.width, {c.from, c.to});
    const Image image = Painted(Image(340, 340, kUnder), {mark});
    const double halfWidth = shapes::StrokeWidthOf(mark) / 2.0;
    const int left = std::min(c.from.x, c.to.x), top = std::min(c.from.y, c.to.y);
    const int width = std::abs(c.to.x - c.from.x), height = std::abs(c.to.y - c.from.y);
    const double a = width / 2.0 - halfWidth, b = height / 2.0 - halfWidth;
    ASSERT_GT(std::min(a, b), 0);
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const Pixel got = image.at(x, y);
        if (x < left || x >= left + width || y < top || y >= top + height) {
          if (got != kUnder && ++wrong <= 5) {
            ADD_FAILURE() << "outside at (" << x << ", " << y << ")";
          }
          continue;
        }
        const double d =
            NearestOnEllipse(x + 0.5 - (left + width / 2.0), y + 0.5 - (top + height / 2.0), a, b);
        const auto cover = [&](double distance) {
          return std::clamp(halfWidth + 0.5 - distance, 0.0, 1.0);
        };
        // The channel as laid over by the least and the most coverage the
        // bound allows (halves go up, with the painter's lift).
        const auto within = [&](int under, int colour, int channel) {
          const auto laid = [&](double a) {
            return static_cast<int>(std::floor(under + (colour - under) * a + 0.5 + 1e-4));
          };
          const int one = laid(cover(d + kDistanceBound)), other = laid(cover(d - kDistanceBound));
          return channel >= std::min(one, other) && channel <= std::max(one, other);
        };
        if (!(within(RedOf(kUnder), RedOf(kRed), RedOf(got)) &&
              within(GreenOf(kUnder), GreenOf(kRed), GreenOf(got)) &&
              within(BlueOf(kUnder), BlueOf(kRed), BlueOf(got))) &&
            ++wrong <= 5) {
          ADD_FAILURE() << "at (" << x << ", " << y << "): distance " << d << ", coverage "
                        << cover(d);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PaintArrow, AShaftIntoATriangularHead) {
  // Thin (2) from (10, 20) to (50, 20): the head is 10 long and 8 wide, its
  // base from (40, 16) to (40, 24).
  const Image image = Painted(Make(Tool::Arrow, kRed, Width::Thin, {{10, 20}, {50, 20}}));
  // For the tail, pixel (9, 19) has its centre 0.707 from (10, 20), so it covers 1.5 - 0.707 =
  // 0.793 and its red is 223. For the head, coverage is 0.5 plus the distance inside the slanting
  // edge. At x = 43.5 that edge is at y = 17.4, so the centre of (43, 17) is 0.093 inside and
  // covers 0.593, which gives red 192. One column further the centre is 0.279 outside, and 0.221
  // is left.
  ExpectPixels(image, {
                          // the shaft: two opaque rows, a round tail
                          {9, 19, Rgb(223, 31, 41)},
                          {9, 20, Rgb(223, 31, 41)},
                          {10, 19, kRed},
                          {10, 18, kUnder},
                          {30, 19, kRed},
                          {30, 20, kRed},
                          {30, 18, kUnder},
                          {30, 21, kUnder},
                          // across the head, three rows above its middle
                          {39, 17, kUnder},
                          {40, 17, kRed},
                          {41, 17, kRed},
                          {43, 17, Rgb(192, 61, 81)},
                          {44, 17, Rgb(134, 117, 156)},
                          {45, 17, kUnder},
                          // the base's corners, above and below alike
                          {40, 16, Rgb(221, 33, 44)},
                          {40, 15, kUnder},
                          {40, 23, Rgb(221, 33, 44)},
                          {40, 24, kUnder},
                          // towards the tip
                          {46, 19, kRed},
                          {47, 19, Rgb(249, 5, 7)},
                          {48, 19, Rgb(192, 61, 81)},
                          {49, 19, Rgb(134, 117, 156)},
                          {49, 20, Rgb(134, 117, 156)},
                          {50, 19, kUnder},
                          {51, 20, kUnder},
                      });
}

// The medium and thick heads are four stroke widths long and three wide. A thin one, at 10 by 8,
// is larger than that ratio would make it.
TEST(PaintArrow, HeadGrowsWithTheWidthAndAPointArrowDrawsNothing) {
  // Thick (8): the head is 32 long and 24 wide, from (50, 8) to (50, 32).
  const Image thick = Painted(Make(Tool::Arrow, kRed, Width::Thick, {{10, 20}, {82, 20}}));
  // The upper edge climbs 12 rows over 32 columns. At x = 60.5 it is at y = 11.94, so the centre
  // of (60, 11) lies 0.41 outside and keeps a coverage of 0.09: red 114. Row 28 is its mirror
  // about the shaft.
  ExpectPixels(thick, {{50, 9, kRed}, {50, 30, kRed}, {50, 7, kUnder}, {50, 32, kUnder},
                       {60, 12, kRed}, {60, 11, Rgb(114, 136, 182)}, {60, 10, kUnder},
                       {60, 27, kRed}, {60, 28, Rgb(114, 136, 182)}, {66, 13, kUnder},
                       {81, 20, Rgb(132, 119, 159)}, {82, 20, kUnder},
                       // the shaft, 8 wide
                       {40, 16, kRed}, {40, 15, kUnder}});
  // Equal ends give the arrow no direction to build a head along, so the whole picture must come
  // out as it went in, without even the dot a one-point pen leaves.
  const Image none = Painted(Make(Tool::Arrow, kRed, Width::Thick, {{30, 30}, {30, 30}}));
  for (int y = 0; y < none.height; ++y) {
    for (int x = 0; x < none.width; ++x) ASSERT_EQ(none.at(x, y), kUnder) << x << ", " << y;
  }
}

TEST(PaintPath, PenWithRoundJoinsAndEnds) {
  // Medium (4) along (10, 10), (30, 10), (30, 30).
  const Image image = Painted(Make(Tool::Pen, kRed, Width::Medium, {{10, 10}, {30, 10}, {30, 30}}));
  // Coverage is 2.5 less the distance to the nearest part of the path. Pixel (8, 9) is 1.581 from
  // the start and covers 0.919, which gives red 242. Pixel (31, 9) is as far from the join at (30,
  // 10) and has the same value, so joins and ends are rounded alike.
  ExpectPixels(image, {
                          {7, 9, kUnder},  {8, 9, Rgb(242, 12, 16)}, {9, 9, kRed},
                          {9, 7, kUnder},  {10, 7, kUnder},          {10, 8, kRed},
                          {20, 7, kUnder}, {20, 8, kRed},            {20, 11, kRed},
                          {20, 12, kUnder},
                          // the outer corner of the join is round
                          {31, 9, Rgb(242, 12, 16)}, {32, 8, kUnder},           {33, 9, kUnder},
                          {31, 11, kRed},  {28, 12, kRed},           {27, 12, kUnder},
                          {31, 31, Rgb(159, 93, 124)}, {30, 31, Rgb(242, 12, 16)},
                          {30, 32, kUnder},
                      });
}

// Coverage has to be found for the path as a whole before the 40 % is applied. Laying each segment
// separately would darken the crossing, taking its red from 60 to about 36.
TEST(PaintPath, MarkerLaysItsColourOnceWhereThePathCrossesItself) {
  // Thin marker (12) in blue at 40 %; the last segment crosses the first at
  // (25, 10): that pixel is laid over once, like any inside the stroke.
  const Pixel once = Rgb(60, 135, 222);  // 0.6 * under + 0.4 * blue
  const Image image = Painted(
      Make(Tool::Marker, kBlue, Width::Thin, {{10, 10}, {40, 10}, {40, 20}, {25, 20}, {25, 0}}));
  // (18, 16) is 6.5 from both the first and the last segment, just past the 6 plus half a pixel
  // where coverage ends. (4, 10), at the round start, still covers 0.977, hence the 61 in place of
  // 60.
  ExpectPixels(image, {
                          {25, 10, once}, {24, 9, once},    {30, 10, once},  {40, 15, once},
                          {18, 10, once}, {18, 16, kUnder}, {4, 10, Rgb(61, 135, 222)},
                          {3, 10, kUnder}, {10, 4, once},   {10, 3, kUnder}, {25, 0, once},
                      });
}

TEST(PaintPath, ASinglePointIsADot) {
  const Image image = Painted(Make(Tool::Pen, kRed, Width::Thick, {{40, 40}}));
  // Radius 4 about the corner (40, 40): the same edge all round.
  const Pixel edge = Rgb(249, 5, 7);
  // Entries such as (36, 39) and (37, 37) share one value because their centres are equally far
  // from the corner: 3.5² + 0.5² and 2.5² + 2.5² are both 12.5, a distance of 3.536 and a coverage
  // of 0.964.
  ExpectPixels(image, {{36, 39, edge}, {43, 40, edge}, {39, 36, edge}, {40, 43, edge},
                       {37, 37, edge}, {38, 38, kRed}, {35, 40, kUnder}, {44, 40, kUnder},
                       {39, 35, kUnder}, {40, 44, kUnder}, {36, 36, kUnder}});
}

// A picture that differs from pixel to pixel.
Image Textured(int w, int h) {
  // The casts wrap at 256: green does from row 20 on, and blue once x + y reaches 52. The mosaic
  // box used below ends at column 24 and row 16, before any channel wraps, which is why its
  // averages can be worked out from the middle of each block.
  Image image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.row(y)[x] = Rgb(static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13),
                            static_cast<std::uint8_t>((x + y) * 5));
    }
  }
  return image;
}

TEST(PaintMosaic, BlocksFromTheBoxCornerTakeTheRoundedAverage) {
  const Image frozen = Textured(80, 70);
  // Box {5, 6, 20, 11}, thin blocks of 8: columns 5-12, 13-20, 21-24; rows
  // 6-13 and 14-16.
  const Image image = Painted(frozen, {Make(Tool::Mosaic, kRed, Width::Thin, {{5, 6}, {25, 17}})});
  // Block columns 5-12, rows 6-13: red x * 7 + y averages 7 * 8.5 + 9.5 =
  // 69; green 13 * 9.5 = 123.5 -> 124; blue 5 * (8.5 + 9.5) = 90.
  ExpectPixels(image, {{5, 6, Rgb(69, 124, 90)}, {12, 13, Rgb(69, 124, 90)}});
  // The cut corner, columns 21-24, rows 14-16: red 7 * 22.5 + 15 = 172.5 ->
  // 173, green 13 * 15 = 195, blue 5 * 37.5 = 187.5 -> 188.
  ExpectPixels(image, {{21, 14, Rgb(173, 195, 188)}, {24, 16, Rgb(173, 195, 188)}});
  // These three pixels lie just left of, right of and below the box, and must keep the picture
  // even where a full block of 8 would have reached over them.
  ExpectPixels(image, {{4, 6, frozen.at(4, 6)}, {25, 16, frozen.at(25, 16)}, {21, 17, frozen.at(21, 17)}});

  // Every block is one colour, its average, and none shows the picture.
  const int side = 8;
  for (int top = 6; top < 17; top += side) {
    for (int left = 5; left < 25; left += side) {
      // Blocks start at the box's corner and are cut at its far edges, so the block from column 21
      // ends at 25 and averages 4 columns, not 8.
      const int right = std::min(left + side, 25), bottom = std::min(top + side, 17);
      int sum[3] = {0, 0, 0}, n = 0;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x, ++n) {
          sum[0] += RedOf(frozen.at(x, y));
          sum[1] += GreenOf(frozen.at(x, y));
          sum[2] += BlueOf(frozen.at(x, y));
        }
      }
      // Whole-number rounding with halves going up. In the cut corner 12 pixels have a red sum of
      // 2070, and (4140 + 12) / 24 = 173, where plain division would give 172.
      const auto avg = [n](int s) { return static_cast<std::uint8_t>((2 * s + n) / (2 * n)); };
      // Stays true only while each pixel of the block equals the picture, so a block left
      // unpainted is caught even if the average were wrong in the same way.
      bool showsPicture = true;
      for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
          EXPECT_EQ(image.at(x, y), Rgb(avg(sum[0]), avg(sum[1]), avg(sum[2])))
              << "block at " << left << ", " << top;
          showsPicture = showsPicture && image.at(x, y) == frozen.at(x, y);
        }
      }
      EXPECT_FALSE(showsPicture) << "block at " << left << ", " << top;
    }
  }
}

TEST(PaintMosaic, HidesTheMarksBeneathAndNotThoseAbove) {
  const Image frozen(80, 70, kUnder);
  const std::vector<Mark> marks{Make(Tool::Rectangle, kRed, Width::Thick, {{0, 0}, {40, 40}}),
                                Make(Tool::Mosaic, kRed, Width::Thin, {{0, 0}, {24, 24}}),
                                Make(Tool::Pen, kBlue, Width::Thick, {{20, 0}, {20, 30}})};
  const Image image = Painted(frozen, marks);
  // (2, 2) lies on the red band but shows the ground: the mosaic averages the frozen picture, not
  // the marks already painted, so red does not bleed into its blocks. The band returns outside the
  // mosaic at (2, 30) and (30, 2), and the later pen covers it at (19, 2).
  ExpectPixels(image, {{2, 2, kUnder}, {2, 30, kRed}, {19, 2, kBlue}, {30, 2, kRed}});
}

TEST(PaintText, TheMaskInTheColourByItsCoverage) {
  Mark mark = Make(Tool::Text, SwatchColour(Swatch::Green), Width::Medium, {{20, 30}});
  // Width, height, then coverage row by row, with the mark's point as the top-left pixel. A byte
  // of 0 leaves the ground, 255 gives the full colour, and 128 keeps 127/255 of the ground: red
  // 100 becomes 50.
  mark.text = {3, 2, {0, 128, 255, 64, 0, 200}};
  const Image image = Painted(mark);
  ExpectPixels(image, {{20, 30, kUnder},
                       {21, 30, Rgb(50, 163, 140)},
                       {22, 30, Rgb(0, 176, 80)},
                       {20, 31, Rgb(75, 157, 170)},
                       {21, 31, kUnder},
                       {22, 31, Rgb(22, 170, 106)},
                       {23, 30, kUnder},
                       {20, 32, kUnder}});
}

TEST(PaintStep, ADiscWithItsNumberInThePixelFace) {
  // Medium: diameter 30 about (40, 40); the 5 x 7 face doubled, its top-left
  // at (35, 33). A "7": a full top row, then one pixel stepping left.
  Mark mark = Make(Tool::Step, kBlue, Width::Medium, {{40, 40}});
  mark.number = 7;
  const Image image = Painted(mark);
  const Pixel edge = Rgb(1, 112, 255);
  // The disc's edge follows the dot's rule with radius 15: (40, 25) is 14.509 from the centre and
  // covers 0.991. Each cell of the face fills 2 x 2 pixels, so column 3, row 2 is at columns 41-42
  // and rows 37-38. The face ends at row 46, and row 47 is disc again.
  ExpectPixels(image, {
                          {40, 25, edge},  {40, 24, kUnder}, {40, 54, edge},  {40, 55, kUnder},
                          {25, 40, edge},  {24, 40, kUnder}, {54, 40, edge},  {55, 40, kUnder},
                          {29, 29, Rgb(35, 125, 236)},       {30, 30, kBlue}, {51, 29, kUnder},
                          // the number
                          {35, 33, kWhite}, {44, 34, kWhite}, {35, 35, kBlue}, {43, 35, kWhite},
                          {44, 36, kWhite}, {42, 35, kBlue},  {41, 37, kWhite}, {42, 38, kWhite},
                          {39, 39, kWhite}, {40, 40, kWhite}, {37, 41, kWhite}, {38, 46, kWhite},
                          {37, 47, kBlue},  {36, 41, kBlue},  {45, 33, kBlue},  {35, 32, kBlue},
                      });
}

// The number's colour depends on the disc's: black on yellow and white, white on red and blue. On
// the white disc a white number would vanish.
TEST(PaintStep, BlackNumbersOnLightSwatchesAndTwoDigitsFit) {
  Mark yellow = Make(Tool::Step, SwatchColour(Swatch::Yellow), Width::Thin, {{40, 40}});
  yellow.number = 1;
  // Thin: diameter 22, the face at its own size, "1" from (38, 37): its
  // stem is the middle column, 40.
  ExpectPixels(Painted(yellow), {{40, 37, kBlack}, {40, 43, kBlack}, {39, 43, kBlack},
                                 {38, 43, SwatchColour(Swatch::Yellow)},
                                 {38, 37, SwatchColour(Swatch::Yellow)}});
  Mark white = yellow;
  white.colour = kWhite;
  ExpectPixels(Painted(white), {{40, 37, kBlack}});
  // Thick (40) with 12: doubled, 22 wide, from (29, 33).
  Mark twelve = Make(Tool::Step, kRed, Width::Thick, {{40, 40}});
  twelve.number = 12;
  // Two digits of 10 columns with 2 between them: the "1" takes columns 29-38 and the "2" columns
  // 41-50. The stem of the "1" is its middle cell, columns 33-34, so column 35 is already red.
  // (41, 45) and (50, 45) are the two ends of the foot of the "2".
  ExpectPixels(Painted(twelve), {{34, 33, kWhite}, {35, 33, kRed}, {31, 35, kWhite},
                                 {30, 35, kRed}, {33, 45, kWhite}, {43, 33, kWhite},
                                 {41, 45, kWhite}, {50, 45, kWhite}, {51, 46, kRed}});
}

TEST(PaintMarks, ClipsEveryMarkToTheSelection) {
  const Image frozen(80, 70, kUnder);
  const Rect clip{20, 20, 30, 30};
  const Mark mark = Make(Tool::Rectangle, kRed, Width::Thick, {{10, 10}, {60, 60}});
  const Image image = Painted(frozen, {mark}, nullptr, clip);
  // The clip holds columns and rows 20-49, while the bands lie at 10-17 and 52-59, so nothing
  // shows. If the box were first cut down to the clip, its bands would wrongly run along the
  // clip's edge at (20, 20).
  ExpectPixels(image, {{20, 20, kUnder}, {10, 10, kUnder}, {59, 59, kUnder}, {15, 30, kUnder}});
  const Mark inside = Make(Tool::Rectangle, kRed, Width::Thick, {{15, 15}, {45, 45}});
  // The left band covers columns 15-22. The clip removes 15-19 and leaves 20-22 in place, so
  // column 23 stays ground: clipping drops pixels and does not shift the stroke.
  ExpectPixels(Painted(frozen, {inside}, nullptr, clip),
               {{19, 30, kUnder}, {20, 30, kRed}, {22, 30, kRed}, {23, 30, kUnder},
                {30, 19, kUnder}, {30, 20, kRed}});
  // Off the picture's edges.
  const Mark edge = Make(Tool::Pen, kRed, Width::Thick, {{-10, 5}, {100, 5}});
  // The path starts and ends outside the 80 columns and must still reach both edge pixels without
  // writing past a row.
  ExpectPixels(Painted(frozen, {edge}), {{0, 5, kRed}, {79, 5, kRed}});
}

// A 10 x 10 box is narrower than two thick bands, so both rectangles are filled and (15, 15) shows
// whichever came last. In the third line the same blue mark is first in the list and also the
// draft, and as the draft it still wins.
TEST(PaintMarks, TheDraftLastOverEveryMark) {
  const Image frozen(80, 70, kUnder);
  const Mark under = Make(Tool::Rectangle, kRed, Width::Thick, {{10, 10}, {20, 20}});
  const Mark over = Make(Tool::Rectangle, kBlue, Width::Thick, {{10, 10}, {20, 20}});
  EXPECT_EQ(Painted(frozen, {under, over}).at(15, 15), kBlue);
  EXPECT_EQ(Painted(frozen, {over}, &under).at(15, 15), kRed);
  EXPECT_EQ(Painted(frozen, {over, under}, &over).at(15, 15), kBlue);
}

TEST(PaintMarks, RepaintsOnlyTheAreaFromTheFrozenPicture) {
  const Image frozen = Textured(80, 70);
  const Pixel kept = Rgb(9, 9, 9);
  Image target(80, 70, kept);
  const Rect area{30, 20, 15, 10};
  const std::vector<Mark> marks{Make(Tool::Rectangle, kRed, Width::Thick, {{0, 0}, {80, 70}}),
                                Make(Tool::Pen, kBlue, Width::Thick, {{0, 25}, {80, 25}})};
  // The clip is the whole picture here and the area is a small part of it, so it is the area alone
  // that limits the writing. Both marks reach beyond it.
  PaintMarks(target, frozen, marks, nullptr, frozen.bounds(), area);
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool inArea = x >= 30 && x < 45 && y >= 20 && y < 30;
      const bool onPen = y >= 21 && y < 29;
      // Outside the area the old fill must survive, even where a mark crosses. Inside, the pixels
      // off the pen come from the frozen picture, not from what the target held. The rectangle
      // never appears, as its bands lie along the picture's edges.
      const Pixel expected = !inArea ? kept : onPen ? kBlue : frozen.at(x, y);
      ASSERT_EQ(target.at(x, y), expected) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace core::marks
