// The selection adjusted with the mouse: what a press grips, the rectangle
// after the drag (at every screen edge and corner, flipped, at its floor)
// and the handles drawn on it.
#include "core/selection_handles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace core {

// Failures show rectangles as figures rather than bytes.
static void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}

namespace {

// Wider than it is high, and the selection on it is too, so that swapping the axes gives a wrong
// figure rather than passing by chance.
constexpr Size kScreen{200, 100};
// Columns 50 to 89, rows 30 to 49; the edges' middles are column 69 and row 39.
constexpr Rect kSelection{50, 30, 40, 20};

// The reach is counted on each axis by itself, so a handle answers in a square: (46, 26) is 4 away
// from the corner both ways and still grips it. The right and bottom handles sit on the last
// column and row inside the selection, 89 and 49, which makes 93 the last column that grips and 94
// the first that does not. A corner goes before the edges that meet in it: (54, 34) lies within 4
// of both the left and the top edge but grips the corner, and one column further along the top, at
// 55, the edge takes over.
TEST(GripAt, HandlesWithinFourPixelsThenEdgesThenInside) {
  const struct {
    const char* what;
    PointRecord p;
    Grip expected;
  } cases[] = {
      {"top-left corner", {50, 30}, Grip::TopLeft},
      {"top-left, 4 out both ways", {46, 26}, Grip::TopLeft},
      {"top-left, 4 in both ways", {54, 34}, Grip::TopLeft},
      {"5 left of the top-left corner", {45, 30}, Grip::None},
      {"top-right corner", {89, 30}, Grip::TopRight},
      {"top-right, 4 out both ways", {93, 26}, Grip::TopRight},
      {"5 right of the top-right corner", {94, 30}, Grip::None},
      {"bottom-left corner", {50, 49}, Grip::BottomLeft},
      {"bottom-left, 4 out both ways", {46, 53}, Grip::BottomLeft},
      {"bottom-right corner", {89, 49}, Grip::BottomRight},
      {"bottom-right, 4 out both ways", {93, 53}, Grip::BottomRight},
      {"5 below the bottom-right corner", {93, 54}, Grip::None},
      {"the right column outside the selection", {90, 40}, Grip::Right},
      {"the row below the selection", {70, 50}, Grip::Bottom},
      {"left middle", {50, 39}, Grip::Left},
      {"left middle, 4 out and up", {46, 35}, Grip::Left},
      {"right middle", {89, 39}, Grip::Right},
      {"top middle", {69, 30}, Grip::Top},
      {"bottom middle, 4 out and right", {73, 53}, Grip::Bottom},
      {"the top edge just past the corner's reach", {55, 30}, Grip::Top},
      {"the left edge just past the corner's reach", {50, 35}, Grip::Left},
      {"4 inside the left edge", {54, 40}, Grip::Left},
      {"5 inside the left edge", {55, 40}, Grip::Inside},
      {"4 inside the right edge", {85, 40}, Grip::Right},
      {"5 inside the right edge", {84, 40}, Grip::Inside},
      {"4 inside the top edge", {60, 34}, Grip::Top},
      {"5 inside the top edge", {60, 35}, Grip::Inside},
      {"4 inside the bottom edge", {60, 45}, Grip::Bottom},
      {"5 inside the bottom edge", {60, 44}, Grip::Inside},
      {"4 outside the left edge", {46, 42}, Grip::Left},
      {"5 outside the left edge", {45, 42}, Grip::None},
      {"4 outside the right edge", {93, 42}, Grip::Right},
      {"5 outside the right edge", {94, 42}, Grip::None},
      {"4 above the top edge", {60, 26}, Grip::Top},
      {"5 above the top edge", {60, 25}, Grip::None},
      {"4 below the bottom edge", {60, 53}, Grip::Bottom},
      {"5 below the bottom edge", {60, 54}, Grip::None},
      {"far away", {150, 90}, Grip::None},
  };
  for (const auto& c : cases) EXPECT_EQ(GripAt(kSelection, c.p, OneScreen(kScreen)), c.expected) << c.what;
}

// On a small selection several handles are within reach at once. Corners go before the middles of
// the edges, and the nearer side decides which corner, with left and top winning a tie: the middle
// pixel of a 3 x 3 selection grips the top-left one. Edges share out the space in the same way. Of
// 10 columns, 0 to 9, column 4 is 4 from the left and 5 from the right edge, column 5 the reverse,
// so no inside is left; with 11 columns, column 5 is 5 from both and moves the selection.
TEST(GripAt, ASmallSelectionGivesCornersFirstOnThePointersSide) {
  const struct {
    const char* what;
    Rect selection;
    PointRecord p;
    Grip expected;
  } cases[] = {
      {"1 x 1, on its pixel", {10, 10, 1, 1}, {10, 10}, Grip::TopLeft},
      {"1 x 1, below right", {10, 10, 1, 1}, {11, 11}, Grip::BottomRight},
      {"1 x 1, above right", {10, 10, 1, 1}, {12, 8}, Grip::TopRight},
      {"1 x 1, below left", {10, 10, 1, 1}, {9, 12}, Grip::BottomLeft},
      {"1 x 1, at the reach", {10, 10, 1, 1}, {6, 14}, Grip::BottomLeft},
      {"1 x 1, past the reach", {10, 10, 1, 1}, {15, 10}, Grip::None},
      {"3 x 3, its middle pixel", {10, 10, 3, 3}, {11, 11}, Grip::TopLeft},
      {"3 x 3, right of the middle", {10, 10, 3, 3}, {12, 11}, Grip::TopRight},
      {"3 x 3, below the middle", {10, 10, 3, 3}, {11, 12}, Grip::BottomLeft},
      {"3 rows: the top middle", {10, 10, 100, 3}, {59, 11}, Grip::Top},
      {"3 rows: the bottom middle", {10, 10, 100, 3}, {59, 12}, Grip::Bottom},
      {"3 rows: no inside, the nearer edge", {10, 10, 100, 3}, {30, 11}, Grip::Top},
      {"2 columns: the left one", {10, 10, 2, 50}, {10, 30}, Grip::Left},
      {"2 columns: the right one", {10, 10, 2, 50}, {11, 30}, Grip::Right},
      {"10 columns: no inside, left half", {0, 0, 10, 40}, {4, 20}, Grip::Left},
      {"10 columns: no inside, right half", {0, 0, 10, 40}, {5, 20}, Grip::Right},
      {"11 columns: the middle column is inside", {0, 0, 11, 40}, {5, 20}, Grip::Inside},
  };
  for (const auto& c : cases) EXPECT_EQ(GripAt(c.selection, c.p, OneScreen(kScreen)), c.expected) << c.what;
}

// The movement is the whole way from the press to the pointer, applied to the rectangle as it was
// at the press, so one call gives the result without any steps in between.
struct DragCase {
  const char* what;
  Rect atPress;
  Grip grip;
  int dx, dy;
  Rect expected;
};

// The screen is the shared one unless a call gives its own, as the 1 x 1 cases do. EXPECT is used
// so that one wrong case does not keep the rest of the list from running.
void ExpectDrags(std::initializer_list<DragCase> cases, Size screen = kScreen) {
  for (const DragCase& c : cases) {
    EXPECT_EQ(DragGrip(c.atPress, c.grip, c.dx, c.dy, OneScreen(screen)), c.expected) << c.what;
  }
}

// A gripped side moves and the opposite one stays, so position and size change together on the
// left and the top: the left side moved by -10 gives left 40 and width 50, with the right edge
// still at 90. An edge takes only its own axis from the movement, a corner takes both, the inside
// shifts the rectangle without changing its size, and Grip::None returns it as it was.
TEST(DragGrip, MovesOnlyTheGrippedSideByThePointersMovement) {
  const Rect s = kSelection;
  ExpectDrags({
      {"left out; an edge ignores the other axis", s, Grip::Left, -10, 7, {40, 30, 50, 20}},
      {"left in", s, Grip::Left, 10, 0, {60, 30, 30, 20}},
      {"right out", s, Grip::Right, 10, 5, {50, 30, 50, 20}},
      {"right in", s, Grip::Right, -10, 0, {50, 30, 30, 20}},
      {"top out", s, Grip::Top, 3, -10, {50, 20, 40, 30}},
      {"bottom out", s, Grip::Bottom, 3, 10, {50, 30, 40, 30}},
      {"top-left out", s, Grip::TopLeft, -5, -6, {45, 24, 45, 26}},
      {"top-right out", s, Grip::TopRight, 5, -6, {50, 24, 45, 26}},
      {"bottom-left out", s, Grip::BottomLeft, -5, 6, {45, 30, 45, 26}},
      {"bottom-right out", s, Grip::BottomRight, 5, 6, {50, 30, 45, 26}},
      {"bottom-right in", s, Grip::BottomRight, -5, -6, {50, 30, 35, 14}},
      {"inside", s, Grip::Inside, 10, 5, {60, 35, 40, 20}},
      {"inside, back", s, Grip::Inside, -10, -5, {40, 25, 40, 20}},
      {"nothing gripped", s, Grip::None, 10, 5, s},
  });
}

// Sides are counted as the columns and rows they lie on, and the one opposite the grip stays
// selected. The left column 50 moved by 39 lands on the right column 89 and leaves a width of 1;
// moved by 40 it is at 90, and the selection runs from 89 to 90, a width of 2. Because both
// columns count, the rectangle cannot become empty on its way through the flip. Corners flip on
// each axis separately, as the top-right one does that passes only the left side.
TEST(DragGrip, FlipsOverTheOppositeSideAndKeepsOnePixel) {
  const Rect s = kSelection;
  ExpectDrags({
      {"left one short of the right column", s, Grip::Left, 38, 0, {88, 30, 2, 20}},
      {"left onto the right column", s, Grip::Left, 39, 0, {89, 30, 1, 20}},
      {"left one past the right column", s, Grip::Left, 40, 0, {89, 30, 2, 20}},
      {"left far past the right column", s, Grip::Left, 60, 0, {89, 30, 22, 20}},
      {"right onto the left column", s, Grip::Right, -39, 0, {50, 30, 1, 20}},
      {"right past the left column", s, Grip::Right, -45, 0, {44, 30, 7, 20}},
      {"top onto the bottom row", s, Grip::Top, 0, 19, {50, 49, 40, 1}},
      {"top past the bottom row", s, Grip::Top, 0, 30, {50, 49, 40, 12}},
      {"bottom past the top row", s, Grip::Bottom, 0, -25, {50, 24, 40, 7}},
      {"top-left past both", s, Grip::TopLeft, 50, 30, {89, 49, 12, 12}},
      {"bottom-right onto the top-left pixel", s, Grip::BottomRight, -39, -19, {50, 30, 1, 1}},
      {"bottom-right past both", s, Grip::BottomRight, -60, -40, {29, 9, 22, 22}},
      {"top-right past the left only", s, Grip::TopRight, -45, -5, {44, 25, 7, 25}},
      {"a 1 x 1 selection grows from its pixel", {10, 10, 1, 1}, Grip::TopLeft, 5, 3,
       {10, 10, 6, 4}},
      {"a 1 x 1 selection pulled left by an edge", {10, 10, 1, 1}, Grip::Right, -3, 0,
       {7, 10, 4, 1}},
  });
}

// The gripped column is held to 0 to 199 and the row to 0 to 99, and only then is the rectangle
// formed: the left side moved by 200 stops at 199, which gives 89 to 199, a width of 111. A move
// is held by its top-left corner instead, to 0 to 200 - 40 = 160 across and 0 to 100 - 20 = 80
// down, so the size stays whole at the edge. The axes are held one by one, so a move stopped at
// the left edge still goes down by 3.
TEST(DragGrip, StopsAtEveryScreenEdgeAndCorner) {
  const Rect s = kSelection;
  ExpectDrags({
      {"left to the left edge exactly", s, Grip::Left, -50, 0, {0, 30, 90, 20}},
      {"left beyond the left edge", s, Grip::Left, -100, 0, {0, 30, 90, 20}},
      {"left flipped to the right edge", s, Grip::Left, 200, 0, {89, 30, 111, 20}},
      {"right to the right edge exactly", s, Grip::Right, 110, 0, {50, 30, 150, 20}},
      {"right beyond the right edge", s, Grip::Right, 200, 0, {50, 30, 150, 20}},
      {"right flipped to the left edge", s, Grip::Right, -200, 0, {0, 30, 51, 20}},
      {"top beyond the top edge", s, Grip::Top, 0, -100, {50, 0, 40, 50}},
      {"top flipped to the bottom edge", s, Grip::Top, 0, 100, {50, 49, 40, 51}},
      {"bottom beyond the bottom edge", s, Grip::Bottom, 0, 100, {50, 30, 40, 70}},
      {"bottom flipped to the top edge", s, Grip::Bottom, 0, -100, {50, 0, 40, 31}},
      {"top-left to the top-left corner", s, Grip::TopLeft, -100, -100, {0, 0, 90, 50}},
      {"top-right to the top-right corner", s, Grip::TopRight, 200, -100, {50, 0, 150, 50}},
      {"bottom-left to the bottom-left corner", s, Grip::BottomLeft, -100, 100, {0, 30, 90, 70}},
      {"bottom-right to the bottom-right corner", s, Grip::BottomRight, 200, 200,
       {50, 30, 150, 70}},
      {"top-left to the bottom-right corner", s, Grip::TopLeft, 500, 500, {89, 49, 111, 51}},
      {"top-right to the bottom-left corner", s, Grip::TopRight, -500, 500, {0, 49, 51, 51}},
      {"bottom-left to the top-right corner", s, Grip::BottomLeft, 500, -500, {89, 0, 111, 31}},
      {"bottom-right to the top-left corner", s, Grip::BottomRight, -500, -500, {0, 0, 51, 31}},
      {"inside stopped at the left edge", s, Grip::Inside, -60, 3, {0, 33, 40, 20}},
      {"inside stopped at the right edge", s, Grip::Inside, 200, 0, {160, 30, 40, 20}},
      {"inside stopped at the top edge", s, Grip::Inside, 0, -100, {50, 0, 40, 20}},
      {"inside stopped at the bottom edge", s, Grip::Inside, -4, 100, {46, 80, 40, 20}},
      {"inside into the top-left corner", s, Grip::Inside, -100, -100, {0, 0, 40, 20}},
      {"inside into the top-right corner", s, Grip::Inside, 500, -500, {160, 0, 40, 20}},
      {"inside into the bottom-left corner", s, Grip::Inside, -500, 500, {0, 80, 40, 20}},
      {"inside into the bottom-right corner", s, Grip::Inside, 500, 500, {160, 80, 40, 20}},
  });
}

// These selections start at the limits. One as large as the screen has 200 - 200 = 0 columns to
// move in and stays where it is, yet its sides can still be drawn in. The last pixel, at (199,
// 99), cannot go further out, but its top-left corner moved by -10 reaches 189 and gives 11
// columns, the pixel itself included.
TEST(DragGrip, SelectionsThatAlreadyTouchTheScreensEdges) {
  const Rect whole{0, 0, 200, 100};
  const Rect corner{199, 99, 1, 1};
  ExpectDrags({
      {"the whole screen cannot move", whole, Grip::Inside, 5, 5, whole},
      {"the whole screen cannot grow left", whole, Grip::Left, -5, 0, whole},
      {"the whole screen cannot grow right", whole, Grip::Right, 5, 0, whole},
      {"the whole screen shrinks from its top-left", whole, Grip::TopLeft, 10, 10,
       {10, 10, 190, 90}},
      {"the whole screen shrunk to its first pixel", whole, Grip::BottomRight, -199, -99,
       {0, 0, 1, 1}},
      {"the last pixel cannot grow out", corner, Grip::BottomRight, 5, 5, corner},
      {"the last pixel cannot move out", corner, Grip::Inside, 1, 1, corner},
      {"the last pixel grows in", corner, Grip::TopLeft, -10, -10, {189, 89, 11, 11}},
  });
  // On a 1 x 1 screen both the range of a side and the range of a move come down to the one pixel,
  // so no movement may change the selection or empty it.
  ExpectDrags({{"a 1 x 1 screen", {0, 0, 1, 1}, Grip::BottomRight, 3, 3, {0, 0, 1, 1}},
               {"a 1 x 1 screen, inside", {0, 0, 1, 1}, Grip::Inside, -3, 3, {0, 0, 1, 1}}},
              {1, 1});
}

TEST(DragGrip, EveryDragKeepsTheOppositeSideOnTheScreenAndAPixel) {
  const Grip grips[] = {Grip::Left,    Grip::Right,    Grip::Top,        Grip::Bottom,
                        Grip::TopLeft, Grip::TopRight, Grip::BottomLeft, Grip::BottomRight,
                        Grip::Inside};
  const Rect screen{0, 0, kScreen.width, kScreen.height};
  for (const Grip grip : grips) {
    // The movements reach past the screen on every side, so each grip meets the limits and, where
    // it can, the flip. The step of 13 also hits 39, which puts the left side exactly on the right
    // column.
    for (int dx = -260; dx <= 260; dx += 13) {
      for (int dy = -130; dy <= 130; dy += 7) {
        const Rect r = DragGrip(kSelection, grip, dx, dy, OneScreen(kScreen));
        const std::string what = "grip " + std::to_string(static_cast<int>(grip)) + " by " +
                                 std::to_string(dx) + ", " + std::to_string(dy);
        ASSERT_FALSE(r.empty()) << what;
        ASSERT_EQ(Intersect(r, screen), r) << what;
        // A move has no side that stays in place; the whole rectangle may shift, so its size is
        // what has to hold, and the checks on the opposite side below do not apply.
        if (grip == Grip::Inside) {
          ASSERT_EQ(r.width, kSelection.width) << what;
          ASSERT_EQ(r.height, kSelection.height) << what;
          continue;
        }
        // The column or row opposite a gripped side stays in the selection;
        // an axis that is not gripped stays as it was.
        const bool movesX = grip != Grip::Top && grip != Grip::Bottom;
        const bool movesY = grip != Grip::Left && grip != Grip::Right;
        const bool left = grip == Grip::Left || grip == Grip::TopLeft || grip == Grip::BottomLeft;
        const bool top = grip == Grip::Top || grip == Grip::TopLeft || grip == Grip::TopRight;
        // Grips on the left keep the last column, 89, and those on the right the first, 50. For
        // Top and Bottom the value is worked out too but not used, since movesX is false.
        const int keptX = left ? kSelection.right() - 1 : kSelection.left;
        const int keptY = top ? kSelection.bottom() - 1 : kSelection.top;
        if (movesX) {
          // The kept column only has to lie within the result, not at a certain edge of it,
          // because a flip changes its role. With the left side moved by 52 the selection is
          // columns 89 to 102, and 89 is now its first column instead of its last.
          ASSERT_TRUE(keptX >= r.left && keptX < r.right()) << what;
        } else {
          ASSERT_EQ(r.left, kSelection.left) << what;
          ASSERT_EQ(r.width, kSelection.width) << what;
        }
        if (movesY) {
          ASSERT_TRUE(keptY >= r.top && keptY < r.bottom()) << what;
        } else {
          ASSERT_EQ(r.top, kSelection.top) << what;
          ASSERT_EQ(r.height, kSelection.height) << what;
        }
      }
    }
  }
}

// Each square starts 3 pixels before its handle point, 50 - 3 = 47, and ends 2 after it, at 52.
// Its centre is thus the line between columns 49 and 50, the two that the pen covers. As it
// reaches no further than 3 from the point, it stays within the 4 that GripAt allows.
TEST(HandleRects, SquaresOnTheOutlineThatTheirGripCovers) {
  // Centred on the two-pixel pen at the handle points: the pen covers the
  // point's pixel and the one before it.
  const std::vector<Rect> expected{
      {47, 36, 6, 6}, {86, 36, 6, 6}, {66, 27, 6, 6}, {66, 46, 6, 6},
      {47, 27, 6, 6}, {86, 27, 6, 6}, {47, 46, 6, 6}, {86, 46, 6, 6},
  };
  const std::vector<Rect> squares = HandleRects(kSelection, OneScreen(kScreen));
  // The whole list is compared, its order included, and the test stops here if it differs: the
  // loop below uses the position in the list to pick the grip.
  ASSERT_EQ(squares, expected);
  // The same order as the expected squares: left, right, top, bottom, then the corners.
  const Grip grips[] = {Grip::Left,    Grip::Right,    Grip::Top,        Grip::Bottom,
                        Grip::TopLeft, Grip::TopRight, Grip::BottomLeft, Grip::BottomRight};
  for (std::size_t i = 0; i < squares.size(); ++i) {
    for (int y = squares[i].top; y < squares[i].bottom(); ++y) {
      for (int x = squares[i].left; x < squares[i].right(); ++x) {
        // Every pixel of a square is tried, so a press anywhere on a visible handle has to take
        // hold of that handle and not of a neighbour or the edge.
        EXPECT_EQ(GripAt(kSelection, {x, y}, OneScreen(kScreen)), grips[i])
            << "square " << i << " at " << x << ", " << y;
      }
    }
  }
}

// The items come in the order of HandleRects, and each carries its own 6 x 6 image: a frame one
// pixel wide, 20 pixels in all, around a filling of 4 x 4.
TEST(HandleItems, FramedSquaresAtTheHandles) {
  const Pixel fill = Rgb(255, 255, 255), frame = Rgb(0, 128, 0);
  const std::vector<OverlayItem> items = HandleItems(kSelection, fill, frame, OneScreen(kScreen));
  // The count and, further down, the size of each square are asserted rather than expected,
  // because the loops index by them and must not go on with a shorter list or a smaller image.
  ASSERT_EQ(items.size(), 8u);
  const std::vector<Rect> squares = HandleRects(kSelection, OneScreen(kScreen));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].at, squares[i]);
    const Image& square = items[i].pixels;
    ASSERT_EQ(square.width, 6);
    ASSERT_EQ(square.height, 6);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool border = x == 0 || y == 0 || x == 5 || y == 5;
        EXPECT_EQ(square.at(x, y), border ? frame : fill) << i << " at " << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace core
