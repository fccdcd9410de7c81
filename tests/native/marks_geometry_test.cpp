// Where the marks lie: the areas said to hold their pixels, what a press
// takes, and squaring, moving and numbering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/marks/mark.h"

namespace core::marks {
namespace {

constexpr Pixel kUnder = Rgb(100, 150, 200);

// The points come in by value and are moved into the mark, so a braced list at the call costs no
// second copy. The number stays 0 unless given, and the text mask stays empty; TextAt fills that
// in afterwards.
Mark Make(Tool tool, Width width, std::vector<PointRecord> points, int number = 0) {
  Mark mark;
  mark.tool = tool;
  mark.colour = SwatchColour(Swatch::Red);
  mark.width = width;
  mark.points = std::move(points);
  mark.number = number;
  return mark;
}

// The mask holds w * h coverage bytes. The cast wraps at 256, so i = 7 gives 260, stored as 4. The
// first wrap to 0 comes at i = 83, which leaves the small masks of the press tests with no
// uncovered pixel.
Mark TextAt(PointRecord at, int w, int h) {
  Mark mark = Make(Tool::Text, Width::Medium, {at});
  mark.text.width = w;
  mark.text.height = h;
  for (int i = 0; i < w * h; ++i) mark.text.coverage.push_back(static_cast<std::uint8_t>(i * 37 + 1));
  return mark;
}

// Rectangles are half-open: right() and bottom() are the first column and row outside. A rectangle
// at left 10 with width 20 holds columns 10 to 29. An empty list holds nothing.
bool InAny(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects) {
    if (x >= r.left && x < r.right() && y >= r.top && y < r.bottom()) return true;
  }
  return false;
}

// Overlapping rectangles are counted twice, so the sum is what a repaint would cost rather than
// the size of the union. The width is widened before the multiplication to keep the product out of
// int range trouble.
long long AreaOf(const std::vector<Rect>& rects) {
  long long area = 0;
  for (const Rect& r : rects) area += static_cast<long long>(r.width) * r.height;
  return area;
}

// The check runs one way: a changed pixel outside the footprint would be left stale by a partial
// repaint, while a footprint larger than the mark passes here. The next test limits the size. The
// shapes include boxes too narrow for their stroke, ends given in reverse order and a path of one
// point.
TEST(Footprint, HoldsEveryPixelTheMarkChanges) {
  const struct {
    const char* what;
    Mark mark;
  } cases[] = {
      {"rectangle", Make(Tool::Rectangle, Width::Thick, {{10, 12}, {150, 90}})},
      {"filled rectangle", Make(Tool::Rectangle, Width::Thick, {{10, 12}, {25, 90}})},
      {"circle", Make(Tool::Ellipse, Width::Medium, {{20, 20}, {140, 140}})},
      {"flat ellipse", Make(Tool::Ellipse, Width::Thick, {{3, 50}, {197, 79}})},
      {"tall ellipse", Make(Tool::Ellipse, Width::Thin, {{90, 1}, {111, 149}})},
      {"ellipse thinner than its stroke", Make(Tool::Ellipse, Width::Thick, {{40, 40}, {46, 120}})},
      {"tiny ellipse", Make(Tool::Ellipse, Width::Medium, {{60, 60}, {63, 62}})},
      {"level arrow", Make(Tool::Arrow, Width::Medium, {{10, 70}, {180, 70}})},
      {"slanting arrow", Make(Tool::Arrow, Width::Thick, {{190, 140}, {13, 9}})},
      {"short arrow", Make(Tool::Arrow, Width::Thick, {{100, 100}, {105, 97}})},
      {"pen scribble",
       Make(Tool::Pen, Width::Medium, {{10, 10}, {60, 130}, {61, 131}, {190, 20}, {100, 75}, {5, 140}})},
      {"marker", Make(Tool::Marker, Width::Thick, {{30, 30}, {170, 120}, {30, 120}})},
      {"pen dot", Make(Tool::Pen, Width::Thick, {{100, 75}})},
      {"mosaic", Make(Tool::Mosaic, Width::Medium, {{15, 25}, {101, 77}})},
      {"text", TextAt({50, 60}, 31, 17)},
      {"step", Make(Tool::Step, Width::Thick, {{100, 75}}, 8)},
      {"step with three digits", Make(Tool::Step, Width::Thin, {{100, 75}}, 100)},
  };
  // A picture with texture, so that a mosaic changes its pixels too.
  Image frozen(200, 150, 0);
  // The factors 3 and 5 are odd, so the wrapped channel values repeat only after 256 columns or
  // rows. Within 200 x 150 no two pixels are therefore alike.
  for (int y = 0; y < frozen.height; ++y) {
    for (int x = 0; x < frozen.width; ++x) {
      frozen.row(y)[x] = Rgb(static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y * 5), 90);
    }
  }
  for (const auto& c : cases) {
    Image painted(frozen.width, frozen.height, 0);
    // The mark goes in as the draft over an empty list, so it is painted alone. The target starts
    // as zeros, and the comparison below relies on PaintMarks laying the frozen picture over the
    // whole area first.
    PaintMarks(painted, frozen, {}, &c.mark, frozen.bounds(), frozen.bounds());
    const std::vector<Rect> footprint = Footprint(c.mark);
    const Rect bounds = Bounds(c.mark);
    int changed = 0;
    for (int y = 0; y < frozen.height; ++y) {
      for (int x = 0; x < frozen.width; ++x) {
        if (painted.at(x, y) == frozen.at(x, y)) continue;
        ++changed;
        // A fatal assertion ends the test at the first stray pixel, instead of reporting thousands
        // of them for one wrong shape.
        ASSERT_TRUE(InAny(footprint, x, y)) << c.what << " changed (" << x << ", " << y << ")";
        ASSERT_TRUE(InAny({bounds}, x, y)) << c.what << ": bounds miss (" << x << ", " << y << ")";
      }
    }
    // Without this, a mark that painted nothing would pass the loop above without one check being
    // made.
    EXPECT_GT(changed, 0) << c.what;
  }
}

TEST(Footprint, AnOutlineGivesItsBandsNotItsBox) {
  // A full-screen outline repaints about its own pixels, not the screen.
  const Mark rectangle = Make(Tool::Rectangle, Width::Medium, {{0, 0}, {3840, 2160}});
  // The top and bottom bands take the full 3840 columns, and the side bands only the 2160 - 8 rows
  // between them, so no corner is counted twice: 30720 + 17216 = 47936 pixels, against 8294400 for
  // the box.
  EXPECT_EQ(AreaOf(Footprint(rectangle)), 2LL * 3840 * 4 + 2LL * (2160 - 8) * 4);

  const Mark ellipse = Make(Tool::Ellipse, Width::Thick, {{0, 0}, {3840, 2160}});
  const std::vector<Rect> strips = Footprint(ellipse);
  // A few dozen strips holding a small part of the box.
  EXPECT_LT(AreaOf(strips), 3840LL * 2160 / 10);
  // This limit pulls against the area limit above. One rectangle per row would hug the curve but
  // need far more than 80, and a single box would fail on area.
  EXPECT_LE(strips.size(), 80u);
  EXPECT_EQ(Bounds(ellipse), (Rect{0, 0, 3840, 2160}));

  const Mark diagonal = Make(Tool::Pen, Width::Thick, {{0, 0}, {3000, 2000}});
  // The line is about 3606 long, so the limit is 3606000 pixels. The 3000 x 2000 box holds 6000000
  // and would fail.
  EXPECT_LT(AreaOf(Footprint(diagonal)), 100LL * 3606 * 10);
}

// Covers an arrow with equal ends, boxes without width or height, and a pen with no points at all,
// where there is no first point to read. A pen with a single point is different: it draws a dot.
TEST(Footprint, MarksThatDrawNothingHaveNone) {
  EXPECT_TRUE(Footprint(Make(Tool::Arrow, Width::Thick, {{5, 5}, {5, 5}})).empty());
  EXPECT_TRUE(Footprint(Make(Tool::Rectangle, Width::Thick, {{5, 5}, {5, 40}})).empty());
  EXPECT_TRUE(Footprint(Make(Tool::Pen, Width::Thick, {})).empty());
  EXPECT_TRUE(Bounds(Make(Tool::Mosaic, Width::Thick, {{5, 5}, {9, 5}})).empty());
}

TEST(MarkAt, ReachesFourPixelsBeyondTheStroke) {
  // The expected values below are indexes into this list, so a mark put in the middle shifts those
  // after it. The marks stand far enough apart that no press is within reach of two.
  const std::vector<Mark> marks{
      // The medium (4) band covers columns 20-23 and 56-59, rows 20-23 and
      // 46-49; a press within 4 of those pixels takes it.
      Make(Tool::Rectangle, Width::Medium, {{20, 20}, {60, 50}}),
      // A circle of radius 18 about (120, 20), 4 wide: reach 6 either side.
      Make(Tool::Ellipse, Width::Medium, {{100, 0}, {140, 40}}),
      // Shaft 4 wide on row line 100 up to x = 52; the head from x = 44 to
      // the tip at x = 60, 12 wide.
      Make(Tool::Arrow, Width::Medium, {{10, 100}, {60, 100}}),
      // A thin marker is 12 wide: reach 10.
      Make(Tool::Marker, Width::Thin, {{100, 150}, {140, 150}}),
      Make(Tool::Mosaic, Width::Thin, {{100, 100}, {130, 120}}),
      TextAt({150, 180}, 10, 5),
      // Medium step: radius 15.
      Make(Tool::Step, Width::Medium, {{200, 100}}, 1),
  };
  const struct {
    const char* what;
    PointRecord p;
    int expected;
  } cases[] = {
      {"rectangle: on its band", {21, 35}, 0},
      {"rectangle: 4 outside the left band", {16, 35}, 0},
      {"rectangle: 5 outside the left band", {15, 35}, -1},
      {"rectangle: 4 inside the left band", {27, 35}, 0},
      {"rectangle: 5 inside the left band", {28, 35}, -1},
      {"rectangle: 4 below the bottom band", {40, 53}, 0},
      {"rectangle: 5 below the bottom band", {40, 54}, -1},
      {"rectangle: 4 inside the top band", {40, 27}, 0},
      {"rectangle: 5 inside the top band", {40, 28}, -1},
      {"rectangle: diagonally off a corner, within 4", {17, 17}, 0},
      {"rectangle: diagonally off a corner, beyond 4", {16, 16}, -1},
      {"ellipse: outside, within the reach", {96, 20}, 1},
      {"ellipse: outside, beyond it", {95, 20}, -1},
      {"ellipse: inside, within the reach", {107, 20}, 1},
      {"ellipse: inside, beyond it", {108, 20}, -1},
      {"ellipse: its middle", {120, 20}, -1},
      {"arrow: 6 below the shaft's line", {30, 105}, 2},
      {"arrow: 7 below it", {30, 106}, -1},
      {"arrow: above, within", {30, 94}, 2},
      {"arrow: above, beyond", {30, 93}, -1},
      {"arrow: beyond the tail, within", {4, 100}, 2},
      {"arrow: beyond the tail, past", {3, 100}, -1},
      {"arrow: beyond the tip, within", {63, 100}, 2},
      {"arrow: beyond the tip, past", {64, 100}, -1},
      {"arrow: over a corner of the head, within", {44, 90}, 2},
      {"arrow: over a corner of the head, past", {44, 89}, -1},
      {"marker: within 10 of the line", {120, 159}, 3},
      {"marker: past", {120, 160}, -1},
      {"marker: beyond its end", {150, 150}, -1},
      {"marker: round its end", {149, 150}, 3},
      {"mosaic: top-left pixel", {100, 100}, 4},
      {"mosaic: bottom-right pixel", {129, 119}, 4},
      {"mosaic: right of it", {130, 110}, -1},
      {"mosaic: left of it", {99, 110}, -1},
      {"text: first pixel", {150, 180}, 5},
      {"text: last pixel", {159, 184}, 5},
      {"text: right of it", {160, 180}, -1},
      {"text: below it", {150, 185}, -1},
      {"step: its top pixel", {200, 85}, 6},
      {"step: above it", {200, 84}, -1},
      {"step: its middle", {200, 100}, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkAt(marks, c.p), c.expected) << c.what;
}

TEST(MarkAt, TakesTheTopmostAndNothingFromNone) {
  // At (25, 25) the step lies over the first mosaic, and at (45, 45) both mosaics overlap, so the
  // later index must win each time. (5, 45) is held by the first mosaic alone.
  const std::vector<Mark> marks{Make(Tool::Mosaic, Width::Thin, {{0, 0}, {50, 50}}),
                                Make(Tool::Step, Width::Thin, {{25, 25}}, 1),
                                Make(Tool::Mosaic, Width::Thin, {{40, 40}, {60, 60}})};
  EXPECT_EQ(MarkAt(marks, {25, 25}), 1);
  EXPECT_EQ(MarkAt(marks, {45, 45}), 2);
  EXPECT_EQ(MarkAt(marks, {5, 45}), 0);
  EXPECT_EQ(MarkAt({}, {5, 5}), -1);
}

// The larger of the two distances is applied to both axes, and each axis keeps its own direction.
// From (100, 100), the pointer (130, 95) is 30 right and 5 up, giving (130, 70). A distance of
// zero counts as positive, so (100, 140) gives (140, 140).
TEST(Squared, ThePointerGoesToTheCornerOfTheSquareItsLargerDistanceSets) {
  const struct {
    PointRecord pointer, expected;
  } cases[] = {
      {{130, 110}, {130, 130}}, {{110, 130}, {130, 130}}, {{70, 110}, {70, 130}},
      {{130, 95}, {130, 70}},   {{80, 60}, {60, 60}},     {{100, 140}, {140, 140}},
      {{100, 100}, {100, 100}},
  };
  for (const auto& c : cases) {
    const PointRecord got = Squared({100, 100}, c.pointer);
    EXPECT_EQ(got.x, c.expected.x) << c.pointer.x << ", " << c.pointer.y;
    EXPECT_EQ(got.y, c.expected.y) << c.pointer.x << ", " << c.pointer.y;
  }
}

TEST(Moved, EveryPointAndTheTextWithIt) {
  // The 4 x 3 text goes from (10, 20) to (15, 13). Text has no reach beyond its box, so one press
  // on the new corner and one on the old show that the hit area moved too.
  const Mark text = Moved(TextAt({10, 20}, 4, 3), 5, -7);
  EXPECT_EQ(MarkAt(std::vector<Mark>{text}, {15, 13}), 0);
  EXPECT_EQ(MarkAt(std::vector<Mark>{text}, {10, 20}), -1);
  const Mark pen = Moved(Make(Tool::Pen, Width::Thin, {{1, 2}, {3, 4}, {5, 6}}), -1, 1);
  ASSERT_EQ(pen.points.size(), 3u);
  EXPECT_EQ(pen.points[2].x, 4);
  EXPECT_EQ(pen.points[2].y, 7);
}

// The highest number counts, not the last one, the number of steps or the first gap: 3, 7 and 2
// give 8, although 1 is free. The rectangle's 40 is ignored because it is not a step. An empty
// list starts at 1.
TEST(NextStepNumber, OneMoreThanTheHighestStep) {
  EXPECT_EQ(NextStepNumber({}), 1);
  const std::vector<Mark> marks{Make(Tool::Step, Width::Thin, {{0, 0}}, 3),
                                Make(Tool::Rectangle, Width::Thin, {{0, 0}, {9, 9}}, 40),
                                Make(Tool::Step, Width::Thin, {{0, 0}}, 7),
                                Make(Tool::Step, Width::Thin, {{0, 0}}, 2)};
  EXPECT_EQ(NextStepNumber(marks), 8);
}

}  // namespace
}  // namespace core::marks
