// The arithmetic of the selection aids: the action bar, the size readout, the
// loupe and the arrow keys, against screens of every shape that matters.
#include "core/selection_aids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/kept_image.h"
#include "core/overlay.h"
#include "core/pixel_font.h"

namespace core {
namespace {

// The bar's top-left corner goes to the release point and is held back to the last place where the
// whole bar fits. On a 1366 x 768 screen that is column 1366 - 88 = 1278 and row 768 - 26 = 742,
// so a release at 1279 comes back as 1278. Where the screen is smaller than the bar the limit
// would be negative, and the expected place is then 0 on that axis: 60 - 88 < 0 gives column 0,
// while the row stays 5.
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
    const PointRecord at = PlaceActionBar(c.release, bar, OneScreen(c.screen));
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

// The cases fix an order of preference: left of the action bar, then right, then the row below,
// then the row above, with a gap of 4 pixels each time. A place is taken only if the whole tool
// bar fits there. The boundary lies between 356, where 356 - 4 - 352 is exactly 0, and 355, where
// the tool bar changes sides.
TEST(PlaceToolBar, BesideTheActionBarAndOnTheScreen) {
  const Size bar{88, 26};
  const Size tools{352, 26};
  const struct {
    const char* what;
    PointRecord actionBar;
    Size screen;
    PointRecord expected;
  } cases[] = {
      // 400 - 4 - 352 = 44
      {"room on the left", {400, 300}, {1366, 768}, {44, 300}},
      {"just room on the left", {356, 300}, {1366, 768}, {0, 300}},
      // 355 + 88 + 4 = 447
      {"no room left: on the right", {355, 300}, {1366, 768}, {447, 300}},
      {"at the screen's left edge", {0, 742}, {1366, 768}, {92, 742}},
      // Neither side on a 500-wide screen: the row below, right edges in
      // line (100 + 88 - 352 < 0, kept at 0); 300 + 26 + 4 = 330.
      {"narrow screen: below", {100, 300}, {500, 768}, {0, 330}},
      // 300 + 88 - 352 = 36
      {"narrow screen, right edges in line", {300, 300}, {500, 768}, {36, 330}},
      // 742 + 26 + 4 > 768: above, 742 - 4 - 26 = 712.
      {"narrow screen at the bottom: above", {300, 742}, {500, 768}, {36, 712}},
      {"screen narrower than the tool bar", {0, 0}, {300, 100}, {0, 30}},
      // Nowhere wholly on the screen: the row below, moved up onto it (40 - 26).
      {"screen lower than two rows", {300, 10}, {500, 40}, {36, 14}},
  };
  for (const auto& c : cases) {
    // The empty rectangle stands for a readout that covers nothing, so only the screen's edges
    // decide the place here; the next test brings a readout in.
    const PointRecord at = PlaceToolBar(c.actionBar, bar, tools, OneScreen(c.screen), {});
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

// Here the readout can rule out a place that the screen would allow. In the second case the left
// place is 616 - 4 - 352 = 260, columns 260 to 611 from row 5 on, and the readout at columns 303
// to 361, rows 3 to 15, lies in it; so the tool bar goes right, to 616 + 88 + 4 = 708. If every
// place covers the readout, the order falls back to the one used without it, and left wins again.
TEST(PlaceToolBar, KeepsClearOfTheReadoutWhereTheScreenAllows) {
  const Size bar{88, 26}, tools{352, 26}, screen{1366, 768};
  const struct {
    const char* what;
    PointRecord actionBar;
    Rect readout;
    PointRecord expected;
  } cases[] = {
      {"the readout elsewhere", {616, 5}, {900, 400, 59, 13}, {260, 5}},
      // A selection up to the top edge: its readout lies inside, at the top.
      {"left would cover it: right", {616, 5}, {303, 3, 59, 13}, {708, 5}},
      // 1000 + 88 + 4 + 352 > 1366; below at 5 + 26 + 4 = 35, right edges in line.
      {"left and right ruled out: below", {1000, 5}, {700, 3, 59, 13}, {736, 35}},
      {"covered wherever it goes: left", {400, 5}, {0, 0, 1366, 768}, {44, 5}},
  };
  for (const auto& c : cases) {
    const PointRecord at = PlaceToolBar(c.actionBar, bar, tools, OneScreen(screen), c.readout);
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

// The end point is exclusive: from (10, 20) to (40, 50) is 30 x 30 pixels. A move shortens its
// step at a screen edge so that the size is kept, as with -10 from column 5, which ends at 0 with
// the width still 35. A resize moves only the right and bottom edges, whichever way the selection
// was dragged. Shrinking stops at one pixel: 15 - 10 = 5 would lie left of the start at 10, so the
// end becomes 11. A selection that is already empty is not grown to one.
TEST(NudgeSelection, MovesOrResizesAndNeverLeavesTheScreen) {
  const Size screen{100, 80};
  const struct {
    const char* what;
    PointRecord start, end;
    int dx, dy;
    bool resize;
    Rect expected;
  } cases[] = {
      {"move right and down", {10, 20}, {40, 50}, 3, 2, false, {13, 22, 30, 30}},
      {"a drag up and left comes back as top-left, bottom-right", {40, 50}, {10, 20}, -1, 0,
       false, {9, 20, 30, 30}},
      {"move left at the left edge", {0, 20}, {40, 50}, -1, 0, false, {0, 20, 40, 30}},
      {"move up at the top edge", {10, 0}, {40, 50}, 0, -10, false, {10, 0, 30, 50}},
      {"move right at the right edge", {60, 20}, {100, 50}, 1, 0, false, {60, 20, 40, 30}},
      {"move down at the bottom edge", {10, 30}, {40, 80}, 0, 1, false, {10, 30, 30, 50}},
      {"a step of 10 stops at the edge", {5, 20}, {40, 50}, -10, 0, false, {0, 20, 35, 30}},
      {"the whole screen stays", {0, 0}, {100, 80}, 10, 10, false, {0, 0, 100, 80}},
      {"wider", {10, 20}, {40, 50}, 5, 0, true, {10, 20, 35, 30}},
      {"wider from a drag to the left", {40, 50}, {10, 20}, 5, 0, true, {10, 20, 35, 30}},
      {"wider stops at the right edge", {10, 20}, {95, 50}, 10, 0, true, {10, 20, 90, 30}},
      {"taller stops at the bottom edge", {10, 20}, {40, 79}, 0, 10, true, {10, 20, 30, 60}},
      {"narrower keeps one column", {10, 20}, {15, 50}, -10, 0, true, {10, 20, 1, 30}},
      {"shorter keeps one row", {10, 20}, {40, 21}, 0, -1, true, {10, 20, 30, 1}},
      {"an empty selection stays empty when shrunk", {10, 20}, {10, 50}, -1, 0, true,
       {10, 20, 0, 30}},
      {"1 x 1 screen", {0, 0}, {1, 1}, 1, 1, false, {0, 0, 1, 1}},
      {"1 x 1 screen, resized", {0, 0}, {1, 1}, 1, -1, true, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    // The screen is picked by the first character of the case's name: a name that starts with '1'
    // runs on a 1 x 1 screen, any other on the 100 x 80 one. Renaming a case, or adding one whose
    // name starts with '1', therefore changes what it tests.
    const SelectionPoints p = NudgeSelection(c.start, c.end, c.dx, c.dy, c.resize,
                                             OneScreen(c.what[0] == '1' ? Size{1, 1} : screen));
    EXPECT_EQ(SelectionRectangle(p.start, p.end), c.expected) << c.what;
    // The order of the two points is checked apart from the rectangle. The drag up and left goes
    // in with its end before its start and has to come back sorted, which the rectangle alone need
    // not show.
    EXPECT_LE(p.start.x, p.end.x) << c.what;
    EXPECT_LE(p.start.y, p.end.y) << c.what;
  }
}

// Whether a 2-pixel pen centred on the outermost columns and rows of `s`
// covers (x, y): the columns farX - 1 .. farX and rows farY - 1 .. farY of the
// far edges, the column left - 1 .. left and row top - 1 .. top of the near ones.
bool OnTwoPixelOutline(Rect s, int x, int y) {
  // The far edges are drawn on the last column and row inside the selection, for {10, 8, 20, 15}
  // column 29 and row 22. With a width of 0, as in {5, 5, 0, 7}, right() - 1 would be 4, left of
  // the selection; the maximum holds it at 5, so both vertical edges fall on columns 4 and 5.
  const int farX = std::max(s.left, s.right() - 1), farY = std::max(s.top, s.bottom() - 1);
  const bool withinRows = y >= s.top - 1 && y <= farY;
  const bool withinColumns = x >= s.left - 1 && x <= farX;
  // For a selection one pixel wide the near and the far pair are the same two columns, so the
  // outline is a block two pixels wide. At {39, 29, 1, 1} both pairs are columns 38 and 39.
  const bool onVertical = x == s.left - 1 || x == s.left || x == farX - 1 || x == farX;
  const bool onHorizontal = y == s.top - 1 || y == s.top || y == farY - 1 || y == farY;
  // Each edge is limited to the outline's extent on the other axis. Without that the columns and
  // rows would run on across the whole image instead of meeting at the corners.
  return (withinRows && onVertical) || (withinColumns && onHorizontal);
}

// Two separate ways of drawing are held to one rule: the board draws the rectangle into its own
// image, while the overlay builds items that are composed over a blank one. Comparing both with
// OnTwoPixelOutline, rather than only with each other, also catches an error they have in common.
TEST(Outline, TheBoardsPenAndTheOverlayCoverTheSamePixelsOfATwoPixelPen) {
  const Pen pen{Rgb(0, 255, 0), 2};
  // Besides a plain rectangle these are the shapes where edges merge or leave the image: the whole
  // 40 x 30 board, whose outer pen column and row fall at -1, a selection without width, the last
  // pixel, a 2 x 2 square and a single row.
  const Rect selections[] = {{10, 8, 20, 15}, {0, 0, 40, 30}, {5, 5, 0, 7}, {39, 29, 1, 1},
                             {3, 4, 2, 2}, {7, 7, 3, 1}};
  for (const Rect& s : selections) {
    KeptImage board(40, 30, Rgb(0, 0, 0));
    // DrawRectangle takes the exclusive right and bottom edges, not a width and height.
    board.DrawRectangle(s.left, s.top, s.right(), s.bottom(), pen, Brush{true, 0});
    const std::vector<OverlayItem> items = OutlineItems(s, pen);
    const Image shown = Composite(Image(40, 30, Rgb(0, 0, 0)), items, {0, 0, 40, 30});
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool expected = OnTwoPixelOutline(s, x, y);
        const std::string where = "(" + std::to_string(x) + ", " + std::to_string(y) + ") for " +
                                  std::to_string(s.left) + "," + std::to_string(s.top) + " " +
                                  std::to_string(s.width) + "x" + std::to_string(s.height);
        EXPECT_EQ(board.image().at(x, y) == pen.colour, expected) << "board " << where;
        EXPECT_EQ(shown.at(x, y) == pen.colour, expected) << "overlay " << where;
      }
    }
  }
}

// The outline's top-left corner: the 2 x 2 pixels the pen covers there.
Rect Corner(Rect s) { return {s.left - 1, s.top - 1, 2, 2}; }

// Above the corner the label starts at the pen's left column and ends 3 rows over the selection's
// top: for {50, 40, 60, 30} at 50 - 1 = 49 and 40 - 3 - 13 = 24. That needs a top of at least 16
// and a left of at least 1; otherwise the label goes inside, 3 pixels in from both edges, so 15
// gives (53, 18). Either place is then pulled back onto the screen, as in 200 - 40 = 160. If it
// would then cover the corner, or does not fit at all, the result is empty.
TEST(PlaceReadout, SitsAboveTheCornerAndMovesInsideAtTheTopOrLeftEdge) {
  const Size label{40, 13};
  const Size screen{200, 100};
  const struct {
    const char* what;
    Rect selection;
    Size screen;
    Rect expected;
  } cases[] = {
      {"room above", {50, 40, 60, 30}, screen, {49, 24, 40, 13}},
      {"just room above", {50, 16, 60, 30}, screen, {49, 0, 40, 13}},
      {"one row short above", {50, 15, 60, 30}, screen, {53, 18, 40, 13}},
      {"at the top edge", {50, 0, 60, 30}, screen, {53, 3, 40, 13}},
      {"at the left edge", {0, 40, 60, 30}, screen, {3, 43, 40, 13}},
      {"at the top-left corner", {0, 0, 200, 100}, screen, {3, 3, 40, 13}},
      {"near the right edge, above", {190, 40, 10, 30}, screen, {160, 24, 40, 13}},
      {"near the right edge, inside", {190, 0, 10, 30}, screen, {160, 3, 40, 13}},
      {"at the bottom-left corner", {0, 95, 5, 5}, screen, {3, 87, 40, 13}},
      {"a 1 x 1 screen", {0, 0, 1, 1}, {1, 1}, {}},
      {"a screen too small to clear the corner", {0, 0, 40, 13}, {40, 13}, {}},
  };
  for (const auto& c : cases) {
    const Rect at = PlaceReadout(c.selection, label, OneScreen(c.screen));
    EXPECT_EQ(at, c.expected) << c.what;
    // An empty result means that no label is shown, so there is no place left to check. The two
    // rules below hold for every label that is shown: it leaves the outline's corner free and lies
    // wholly on the screen.
    if (at.empty()) continue;
    EXPECT_TRUE(Intersect(at, Corner(c.selection)).empty()) << c.what;
    EXPECT_EQ(Intersect(at, {0, 0, c.screen.width, c.screen.height}), at) << c.what;
  }
}

// The gap past the pointer, to the right and below, comes first; each axis turns to the other side
// on its own when the loupe would cross that screen edge. With no room for the gap on either side,
// the loupe goes against the far edge if that clears the pointer, else to 0 if that does, else to
// the far edge all the same. On a screen smaller than the loupe it starts at 0 and keeps its full
// size.
TEST(PlaceLoupe, KeepsBesideThePointerWithinTheScreen) {
  const Size loupe = LoupeSize(kBaseDpi);
  // The expected places follow the loupe's size and gap, but some pointers and screens are fixed
  // figures that suit only certain sizes. On the 200-wide screen, 200 - w clears a pointer at 60
  // only while w is below 140, and the place at 0 clears one at 130 only while w is at most 130.
  // After a change of the loupe's size these cases need new figures.
  const int w = loupe.width, h = loupe.height, g = kLoupeGap;
  const Size screen{1366, 768};
  const struct {
    const char* what;
    PointRecord pointer;
    Size screen;
    Rect expected;
  } cases[] = {
      {"middle", {600, 300}, screen, {600 + g, 300 + g, w, h}},
      {"top-left corner", {0, 0}, screen, {g, g, w, h}},
      {"just fits at the right", {1366 - g - w, 300}, screen, {1366 - w, 300 + g, w, h}},
      {"right edge", {1365, 300}, screen, {1365 - g - w, 300 + g, w, h}},
      {"bottom edge", {600, 767}, screen, {600 + g, 767 - g - h, w, h}},
      {"bottom-right corner", {1365, 767}, screen, {1365 - g - w, 767 - g - h, w, h}},
      {"no room for the gap: as far right as the screen allows", {60, 300}, {200, 768},
       {200 - w, 300 + g, w, h}},
      {"no room for the gap: at the left edge, the only side that clears the pointer",
       {130, 300}, {200, 768}, {0, 300 + g, w, h}},
      {"a screen just the loupe's width", {10, 10}, {w, 768}, {0, 10 + g, w, h}},
      {"no place clears the pointer", {100, 75}, {200, 150}, {200 - w, 150 - h, w, h}},
      {"a screen the loupe's size", {10, 10}, {w, h}, {0, 0, w, h}},
      {"a screen smaller than the loupe, top-left", {0, 0}, {100, 40}, {0, 0, w, h}},
      {"a screen smaller than the loupe, bottom-right", {99, 39}, {100, 40}, {0, 0, w, h}},
      {"a 1 x 1 screen", {0, 0}, {1, 1}, {0, 0, w, h}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceLoupe(c.pointer, loupe, OneScreen(c.screen)), c.expected) << c.what;
  }
}

// Whether any place of a span `length` long within `limit` leaves `p` out.
bool RoomBesides(int p, int length, int limit) {
  // Every possible start is tried, so the answer does not lean on the placing rule under test. A
  // span of 5 within 8 can start at 0 to 3: position 4 lies in all four spans, so there is no
  // room, while a start of 3 leaves out position 2. When the span is longer than the limit only
  // start 0 is tried.
  for (int start = 0; start <= std::max(limit - length, 0); ++start) {
    if (p < start || p >= start + length) return true;
  }
  return false;
}

// What is wrong with one side of the loupe against the screen (empty when
// nothing): it lies within the screen, or from its edge over the far one when
// the screen is shorter, and keeps the gap to the pointer where that fits.
std::string SideFault(int start, int p, int length, int limit) {
  const int gap = kLoupeGap;
  if (start < 0) return "before the screen";
  if (length <= limit && start + length > limit) return "past the screen";
  // A loupe longer than the screen can only start at 0. The checks below then have nothing to add,
  // since neither gapped place fits for a pointer on the screen.
  if (length > limit && start != 0) return "not from the screen's edge";
  // The place past the pointer has priority, so the one before it is demanded only when the first
  // does not fit. Say the gap is 10, the length 100 and the limit 300: a pointer at 150 needs
  // start 160, as 150 + 10 + 100 fits, and one at 200 needs start 200 - 10 - 100 = 90. When
  // neither fits no fault is reported, and the caller's check on covering the pointer decides.
  if (p + gap + length <= limit && start != p + gap) return "not the gap past the pointer";
  if (p + gap + length > limit && p - gap - length >= 0 && start != p - gap - length) {
    return "not the gap before the pointer";
  }
  return "";
}

// The table above names single places; this test goes through every pointer position on each
// screen, so that a slip at one column or row between them shows as well.
TEST(PlaceLoupe, AtEveryPointerPositionLiesWithinTheScreenAndClearsThePointerWhereItCan) {
  const Size loupe = LoupeSize(kBaseDpi);
  const Size screens[] = {{1, 1},     {100, 40},  {loupe.width, loupe.height},
                          {200, 150}, {300, 200}, {loupe.width + 10, loupe.height + 10},
                          {90, 400},  {500, 60}};
  for (const Size screen : screens) {
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        // This is a function rather than a string because gtest evaluates the streamed message
        // only when an assertion fails; the text is not built for each of the many positions that
        // pass.
        const auto what = [&] {
          return std::to_string(screen.width) + " x " + std::to_string(screen.height) +
                 " at " + std::to_string(x) + ", " + std::to_string(y);
        };
        const Rect at = PlaceLoupe({x, y}, loupe, OneScreen(screen));
        ASSERT_EQ(at.width, loupe.width) << what();
        ASSERT_EQ(at.height, loupe.height) << what();
        ASSERT_EQ(SideFault(at.left, x, loupe.width, screen.width), "") << what() << ", across";
        ASSERT_EQ(SideFault(at.top, y, loupe.height, screen.height), "") << what() << ", down";
        // The loupe covers the pointer only if it does so on both axes, so room on one of them is
        // enough to clear it. The comparison works both ways: covering the pointer although there
        // was room fails, and so does clearing it where the exhaustive search found none.
        const bool covers = !Intersect(at, {x, y, 1, 1}).empty();
        const bool room = RoomBesides(x, loupe.width, screen.width) ||
                          RoomBesides(y, loupe.height, screen.height);
        ASSERT_EQ(covers, !room) << what() << (covers ? ": covers the pointer" : ": clears it");
      }
    }
  }
}

// The column goes into red and the row into green, so at the sizes used here no two pixels are
// alike, and a copy shifted by one pixel cannot pass for the right one.
Image Numbered(int w, int h) {
  Image image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.row(y)[x] = Rgb(x, y, (x * 7 + y) & 255);
  }
  return image;
}

TEST(DrawLoupe, EnlargesThePixelsAroundThePointer) {
  const Image frozen = Numbered(40, 30);
  const struct {
    const char* what;
    PointRecord pointer;
  } cases[] = {{"middle", {20, 15}}, {"top-left corner", {0, 0}}, {"bottom-right", {39, 29}}};
  for (const auto& c : cases) {
    const Image loupe = DrawLoupe(frozen, c.pointer, kBaseDpi);
    ASSERT_EQ(loupe.width, LoupeSize(kBaseDpi).width);
    ASSERT_EQ(loupe.height, LoupeSize(kBaseDpi).height);
    for (int cy = 0; cy < kLoupeCells; ++cy) {
      for (int cx = 0; cx < kLoupeCells; ++cx) {
        // Cell 7 is the middle one and shows the pixel under the pointer. With the pointer at
        // column 0, cells 0 to 6 stand for columns -7 to -1, which are off the image and expected
        // to be black.
        const int x = c.pointer.x + cx - 7, y = c.pointer.y + cy - 7;
        const bool on = x >= 0 && y >= 0 && x < 40 && y < 30;
        const Pixel expected = on ? frozen.at(x, y) : Rgb(0, 0, 0);
        // Every pixel of the cell but those of the centre's frame.
        const int inset = (cx == 7 && cy == 7) ? 1 : 0;
        for (int py = inset; py < kLoupeZoom - inset; ++py) {
          for (int px = inset; px < kLoupeZoom - inset; ++px) {
            // The cells start one pixel in from the loupe's left and top edge, hence the 1 in both
            // coordinates. Each frozen pixel has to fill its whole cell with one colour, without
            // blending into the next.
            ASSERT_EQ(loupe.at(1 + cx * kLoupeZoom + px, 1 + cy * kLoupeZoom + py), expected)
                << c.what << ": cell " << cx << ", " << cy;
          }
        }
      }
    }
    // This is the first pixel of the middle cell, which the loop above left out as part of the
    // frame. It only has to differ from the enlarged pixel, as otherwise the frame could not be
    // seen against it.
    const Pixel frame = loupe.at(1 + 7 * kLoupeZoom, 1 + 7 * kLoupeZoom);
    EXPECT_NE(frame, frozen.at(c.pointer.x, c.pointer.y)) << c.what << ": no frame";
  }
}

// The text as a grid of '#' and '.', row by row.
std::string Rows(const Image& image, Pixel ink) {
  // Only pixels of exactly the ink colour become '#'; every other colour becomes '.', so this grid
  // alone does not tell different backgrounds apart.
  std::string s;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) s += image.at(x, y) == ink ? '#' : '.';
    s += '\n';
  }
  return s;
}

// The 11 columns hold two glyphs exactly: 5 columns, one blank, 5 columns. The second text starts
// 2 columns left of and 4 rows above the image, so only what lies from the glyph's column 2 and
// row 4 on may be drawn, and nothing may wrap round to another row.
TEST(PrintText, DrawsTheGlyphsSideBySideAndClipsAtTheEdges) {
  Image image(11, 7, 0);
  PrintText(image, 0, 0, L"1\u00D7", 1);
  EXPECT_EQ(Rows(image, 1),
            "..#........\n"
            ".##...#...#\n"
            "..#....#.#.\n"
            "..#.....#..\n"
            "..#....#.#.\n"
            "..#...#...#\n"
            ".###.......\n");
  Image clipped(4, 3, 0);
  PrintText(clipped, -2, -4, L"8?", 1);  // '?' is not in the face: blank
  EXPECT_EQ(Rows(clipped, 1), "..#.\n..#.\n##..\n");  // the bottom rows of the 8
  // Nine characters, the spaces included, take one advance each; the blank column after the last
  // one is not counted.
  EXPECT_EQ(TextWidth(L"400 \u00D7 250"), 9 * kGlyphAdvance - 1);
}

TEST(ReadoutLabel, ShowsTheSizeInWhiteFiguresOnADarkLabel) {
  const Image label = ReadoutLabel({7, 9, 40, 7});
  EXPECT_EQ(Rows(label, Rgb(255, 255, 255)),
            ".........................................\n"
            ".........................................\n"
            ".........................................\n"
            "......#...###....................#####...\n"
            ".....##..#...#.......#...#...........#...\n"
            "....#.#..#..##........#.#...........#....\n"
            "...#..#..#.#.#.........#...........#.....\n"
            "...#####.##..#........#.#.........#......\n"
            "......#..#...#.......#...#........#......\n"
            "......#...###.....................#......\n"
            ".........................................\n"
            ".........................................\n"
            ".........................................\n");
  // The corner pixel lies in the margin of 3 pixels, which no glyph reaches, so it gives the paper
  // colour without naming it here.
  const Pixel paper = label.at(0, 0);
  EXPECT_LT(RedOf(paper) + GreenOf(paper) + BlueOf(paper), 3 * 64) << "the label is not dark";
  for (const Pixel p : label.pixels) {
    ASSERT_TRUE(p == paper || p == Rgb(255, 255, 255)) << "a pixel neither paper nor ink";
  }
  // Ten characters, 6 pixels apart, with 3 pixels of paper on either side.
  EXPECT_EQ(ReadoutLabel({0, 0, 1366, 768}).width, 3 + 10 * 6 - 1 + 3);
}

TEST(Composite, ShowsTheItemsOverTheBaseWithoutChangingIt) {
  const Image base = Numbered(20, 10);
  const Image before = base;
  std::vector<OverlayItem> items;
  items.push_back({{2, 2, 4, 4}, Image(4, 4, Rgb(1, 1, 1))});
  items.push_back({{4, 4, 4, 4}, Image(4, 4, Rgb(2, 2, 2))});  // over the first
  items.push_back({{18, 8, 5, 5}, Image(5, 5, Rgb(3, 3, 3))});  // partly off the base
  // The area asked for is 30 x 30, larger than the base, and the result is cut to the base's 20 x
  // 10.
  const Image shown = Composite(base, items, {0, 0, 30, 30});
  ASSERT_EQ(shown.width, 20);
  ASSERT_EQ(shown.height, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      // The assignments follow the order of the items, so a later item replaces an earlier one
      // where both lie, here at columns and rows 4 and 5.
      Pixel expected = base.at(x, y);
      if (x >= 2 && x < 6 && y >= 2 && y < 6) expected = Rgb(1, 1, 1);
      if (x >= 4 && x < 8 && y >= 4 && y < 8) expected = Rgb(2, 2, 2);
      if (x >= 18 && y >= 8) expected = Rgb(3, 3, 3);
      ASSERT_EQ(shown.at(x, y), expected) << x << ", " << y;
    }
  }
  // An area that does not start at the origin: the result's first pixel is the base's (5, 5). Both
  // of the first two items cover that one, and the later has to win there.
  const Image part = Composite(base, items, {5, 5, 2, 2});
  EXPECT_EQ(part.pixels, std::vector<Pixel>(4, Rgb(2, 2, 2)));
  // Pixel (7, 7) is the last one of the second item, so this checks that the item's right and
  // bottom edges are exclusive but reach that far.
  EXPECT_TRUE(Meets(items, {7, 7, 1, 1}));
  EXPECT_FALSE(Meets(items, {10, 0, 5, 5}));
  EXPECT_EQ(base.pixels, before.pixels);

  // An item larger than the base shows its top-left part, cut off at the base's edges.
  Image large(30, 25, 0);
  for (int y = 0; y < 25; ++y) {
    // Red is at least 171 here and at most 19 in the base, so a base pixel showing through cannot
    // be taken for the item's.
    for (int x = 0; x < 30; ++x) large.row(y)[x] = Rgb(200 - x, 100 + y, 9);
  }
  const std::vector<OverlayItem> over{{{0, 0, 30, 25}, large}};
  const Image cut = Composite(base, over, {0, 0, 30, 25});
  ASSERT_EQ(cut.width, 20);
  ASSERT_EQ(cut.height, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(cut.at(x, y), large.at(x, y)) << x << ", " << y;
  }
}

// Painting a whole screen with a loupe or an outline on it composes only
// their part; every pixel of the area is painted once, and every aid pixel
// is composed.
TEST(SplitForPainting, ComposesOnlyTheAidsPartAndPaintsTheRestPlainOnce) {
  // Only the rectangles matter to the split; the pixels are blank and merely given the matching
  // size.
  auto item = [](Rect r) { return OverlayItem{r, Image(r.width, r.height, 0)}; };
  const Rect bounds{0, 0, 60, 40};
  struct Case {
    const char* name;
    std::vector<OverlayItem> items;
    Rect area;
    std::vector<Rect> composed;
  };
  // Overlapping aids become one rectangle when that is cheap: the two 10 x 10 squares share a box
  // of 12 x 12 = 144 pixels, less than their 200 together. The edge of 60 x 2 and the aid crossing
  // it would need 60 x 10 = 600 instead of 220, so they stay apart and the aid loses the two rows
  // already covered, leaving {50, 2, 10, 8}. Whatever lies outside the area or the bounds is cut
  // off.
  const Case cases[] = {
      {"no aid", {}, {0, 0, 60, 40}, {}},
      {"an aid apart from the area", {item({50, 30, 5, 5})}, {0, 0, 20, 20}, {}},
      {"an aid inside the whole screen", {item({10, 12, 8, 6})}, {0, 0, 60, 40}, {{10, 12, 8, 6}}},
      {"two aids apart", {item({10, 12, 8, 6}), item({30, 2, 4, 4})}, {0, 0, 60, 40},
       {{10, 12, 8, 6}, {30, 2, 4, 4}}},
      {"two aids that overlap", {item({10, 10, 10, 10}), item({12, 12, 10, 10})}, {0, 0, 60, 40},
       {{10, 10, 12, 12}}},
      {"an outline's two far edges", {item({0, 0, 60, 2}), item({0, 2, 2, 38})}, {0, 0, 60, 40},
       {{0, 0, 60, 2}, {0, 2, 2, 38}}},
      {"an aid across an edge of the outline",
       {item({0, 0, 60, 2}), item({50, 0, 10, 10})}, {0, 0, 60, 40},
       {{0, 0, 60, 2}, {50, 2, 10, 8}}},
      {"an aid across the area's corner", {item({15, 15, 10, 10})}, {0, 0, 20, 20}, {{15, 15, 5, 5}}},
      {"an aid off the screen's edge", {item({55, 35, 10, 10})}, {40, 20, 30, 30}, {{55, 35, 5, 5}}},
      {"an aid over the whole area", {item({0, 0, 60, 40})}, {5, 5, 10, 10}, {{5, 5, 10, 10}}},
      {"an aid larger than the screen", {item({0, 0, 122, 134})}, {0, 0, 122, 134}, {bounds}},
  };
  for (const Case& c : cases) {
    const PaintSplit split = SplitForPainting(c.items, c.area, bounds);
    EXPECT_EQ(split.composed, c.composed) << c.name;
    // One counter for each pixel of the screen, row by row. Plain and composed rectangles are
    // counted together: a 2 would mean that two of them overlap, a 0 inside the area a gap between
    // them, and a 1 outside it painting that was not asked for.
    std::vector<int> painted(bounds.width * bounds.height, 0);
    std::vector<Rect> all = split.plain;
    all.insert(all.end(), split.composed.begin(), split.composed.end());
    for (const Rect& r : all) {
      for (int y = r.top; y < r.bottom(); ++y) {
        for (int x = r.left; x < r.right(); ++x) ++painted[y * bounds.width + x];
      }
    }
    const Rect inside = Intersect(c.area, bounds);
    for (int y = 0; y < bounds.height; ++y) {
      for (int x = 0; x < bounds.width; ++x) {
        const bool wanted = x >= inside.left && x < inside.right() && y >= inside.top &&
                            y < inside.bottom();
        ASSERT_EQ(painted[y * bounds.width + x], wanted ? 1 : 0) << c.name << " at " << x << ", " << y;
      }
    }
  }
}

// Each area is where an aid was or now is, and two are joined if their common box has no more
// pixels than both together. The square moved by one pixel needs 21 x 21 = 441 instead of 800, so
// its two places become one, while the areas that meet no other stay as they are. The order of the
// result is compared too.
TEST(RepaintAreas, TakeAreasTogetherOnlyWhereThatPaintsNoMore) {
  auto item = [](Rect r) { return OverlayItem{r, Image(r.width, r.height, 0)}; };
  const std::vector<OverlayItem> before{item({10, 10, 20, 20}), item({100, 10, 30, 10})};
  const std::vector<OverlayItem> after{item({11, 11, 20, 20}), item({0, 50, 5, 5})};
  const std::vector<Rect> areas = RepaintAreas(before, after);
  EXPECT_EQ(areas, (std::vector<Rect>{{100, 10, 30, 10}, {10, 10, 21, 21}, {0, 50, 5, 5}}));
  // An area that grows into one it did not meet at first takes that one in too.
  const std::vector<OverlayItem> apart{item({0, 0, 10, 10}), item({12, 0, 10, 10})};
  const std::vector<OverlayItem> bridge{item({5, 0, 12, 10})};
  // The bridge first joins the left square into columns 0 to 16, 170 pixels instead of 220. That
  // box now meets the right square from column 12 on, and joining again gives 22 x 10 = 220
  // instead of 270. A single pass over the areas as they were at first would stop too early.
  EXPECT_EQ(RepaintAreas(apart, bridge), (std::vector<Rect>{{0, 0, 22, 10}}));
  // The top and the left edge of a large outline that moved by a pixel: the
  // two edges stay apart, each taken with its own earlier place.
  const std::vector<OverlayItem> outline{item({0, 0, 400, 2}), item({0, 2, 2, 300})};
  const std::vector<OverlayItem> moved{item({1, 1, 400, 2}), item({1, 3, 2, 300})};
  // Joining the two edges would repaint 401 x 303 pixels, against 1203 + 903 when they are apart.
  // The two results share a few pixels in row 2; unlike the split for painting, these areas may
  // overlap.
  EXPECT_EQ(RepaintAreas(outline, moved),
            (std::vector<Rect>{{0, 0, 401, 3}, {0, 2, 3, 301}}));
  EXPECT_TRUE(RepaintAreas({}, {}).empty());
}

}  // namespace
}  // namespace core

