// The kept image of a drawing board: sizing, background, clearing, rectangles,
// copying and the damage it reports to the screen.
#include "core/kept_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace core {
namespace {

// Small pictures are written as rows of letters, one letter a pixel.
constexpr Pixel kBack = Rgb(0xF0, 0xF0, 0xF0);     // '.'
constexpr Pixel kPen = Rgb(0x00, 0xC0, 0x00);      // 'P'
constexpr Pixel kFill = Rgb(0x00, 0x00, 0xC0);     // 'F'
constexpr Pixel kNewBack = Rgb(0x20, 0x20, 0x20);  // ','

// Read both ways: ColourOf goes from letter to colour, Letters from colour to letter. Both the
// letters and the colours must therefore stay distinct, or a failure would print the wrong letter.
constexpr struct {
  char letter;
  Pixel colour;
} kPalette[] = {
    {'.', kBack},
    {'P', kPen},
    {'F', kFill},
    {',', kNewBack},
    {'a', Rgb(0xA0, 0, 0)},
    {'b', Rgb(0xB0, 0, 0)},
    {'c', Rgb(0xC0, 0, 0)},
    {'d', Rgb(0xD0, 0, 0)},
};

Pixel ColourOf(char letter) {
  for (const auto& p : kPalette) {
    if (p.letter == letter) return p.colour;
  }
  // ADD_FAILURE marks the test as failed but lets it run on, so an unknown letter still gives a
  // pixel, of colour 0, and the picture keeps its size.
  ADD_FAILURE() << "no colour for '" << letter << "'";
  return 0;
}

// The first row sets the width, so {"ab", "cd"} gives 2 x 2. At least one row is needed, and each
// row must be as long as the first: letters past that width are dropped, and a shorter row would
// be read past its end.
Image Drawn(std::initializer_list<const char*> rows) {
  const std::vector<std::string> lines(rows.begin(), rows.end());
  Image image(static_cast<int>(lines.front().size()), static_cast<int>(lines.size()), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) image.row(y)[x] = ColourOf(lines[y][x]);
  }
  return image;
}

// The letters of an image, one line a row, for readable failures.
std::string Letters(const Image& image) {
  // The leading line break puts the first row under the size that SameImage prints, so that the
  // columns line up.
  std::string text = "\n";
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Stays for a colour outside the palette, such as the pixels of Numbered.
      char letter = '?';
      for (const auto& p : kPalette) {
        if (p.colour == image.at(x, y)) letter = p.letter;
      }
      text += letter;
    }
    text += '\n';
  }
  return text;
}

// Every pixel different, unlike any palette colour.
Image Numbered(int w, int h) {
  Image image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The red part 1 occurs in no palette colour. Column and row are held in eight bits each, so
      // pixels stay different only up to 256 x 256; the largest picture used here is 50 x 40.
      image.row(y)[x] = Rgb(1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    }
  }
  return image;
}

// Brings the content in by a copy, not as the board's own background picture. The board's backdrop
// thus stays plain kBack, which is what a later Resize or Clear must show.
KeptImage BoardShowing(const Image& content) {
  KeptImage board(content.width, content.height, kBack);
  KeptImage source(content.width, content.height, 0);
  source.SetBackgroundPicture(content);
  board.CopyFrom(source, content.bounds(), 0, 0);
  return board;
}

// A typed empty value, because the braced lists in the loops below need elements of one type; a
// bare std::nullopt beside an optional would not compile there.
const std::optional<Image> kNoPicture;

// Gives the backdrop alone, with nothing drawn or copied, and so serves as the expected result of
// Clear. Without a picture the board keeps the plain colour.
KeptImage FreshBoard(int w, int h, Pixel colour, const std::optional<Image>& picture) {
  KeptImage board(w, h, colour);
  if (picture) board.SetBackgroundPicture(picture);
  return board;
}

// Compares every pixel; shows both images as letters when they differ.
::testing::AssertionResult SameImage(const Image& actual, const Image& expected) {
  // The sizes are compared first because 2 x 3 and 3 x 2 hold the same number of pixels. The
  // comparison reads the owned vector, which is empty for an image in kept memory, so both images
  // must own their pixels.
  if (actual.width == expected.width && actual.height == expected.height &&
      actual.pixels == expected.pixels) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "got " << actual.width << " x " << actual.height << Letters(actual) << "want "
         << expected.width << " x " << expected.height << Letters(expected);
}

// Each side is raised to 1 by itself: -4 x 3 becomes 1 x 3, not 1 x 1.
TEST(KeptImage, IsAtLeastOneByOneWhateverSizeIsAsked) {
  const struct {
    int w, h, wantW, wantH;
  } cases[] = {{0, 0, 1, 1}, {-4, 3, 1, 3}, {3, -1, 3, 1}, {7, 2, 7, 2}};
  for (const auto& c : cases) {
    KeptImage board(c.w, c.h, kBack);
    EXPECT_EQ(board.width(), c.wantW) << c.w << " x " << c.h;
    EXPECT_EQ(board.height(), c.wantH) << c.w << " x " << c.h;
    EXPECT_EQ(board.image().pixels, std::vector<Pixel>(c.wantW * c.wantH, kBack));

    // The board already has the wanted size here, so Resize must apply the same lower limit as the
    // constructor and leave, say, the 1 x 1 board made from 0 x 0 as it is.
    board.Resize(c.w, c.h);
    EXPECT_EQ(board.width(), c.wantW) << "resized to " << c.w << " x " << c.h;
    EXPECT_EQ(board.height(), c.wantH) << "resized to " << c.w << " x " << c.h;
  }
}

TEST(KeptImage, ResizeKeepsTheOldContentAtTheTopLeftAndFillsTheRestWithTheBackgroundColour) {
  KeptImage board = BoardShowing(Drawn({"abc", "dab"}));
  board.Resize(5, 4);
  EXPECT_TRUE(SameImage(board.image(), Drawn({"abc..", "dab..", ".....", "....."})));
  // Shrinking cuts at the right and the bottom: of "abc.." over "dab.." only "ab" is left.
  board.Resize(2, 1);
  EXPECT_TRUE(SameImage(board.image(), Drawn({"ab"})));
}

TEST(KeptImage, ResizeFillsWithTheColourAndTheNextClearTilesThePictureAtTheNewSize) {
  KeptImage board(3, 2, kBack);
  board.SetBackgroundPicture(Drawn({"ab", "cd"}));
  // The new columns 3 and 4 and the new row 2 get the plain colour although a picture is set. Only
  // Clear lays the tiles anew, so a caller who wants the picture everywhere has to clear after
  // resizing.
  board.Resize(5, 3);
  EXPECT_TRUE(SameImage(board.image(), Drawn({"aba..", "cdc..", "....."})));
  board.Clear();
  EXPECT_TRUE(SameImage(board.image(), Drawn({"ababa", "cdcdc", "ababa"})));
}

// Tiles start at the top-left corner and are cut at the right and bottom edges. A 2 x 2 picture on
// a 5 x 3 board ends in half a tile both ways, and of a 6 x 4 picture the last column and row are
// lost.
TEST(KeptImage, SetBackgroundPictureTilesThePictureFromTheTopLeft) {
  const struct {
    const char* what;
    std::optional<Image> picture;
    Image want;
  } cases[] = {
      {"smaller picture", Drawn({"ab", "cd"}), Drawn({"ababa", "cdcdc", "ababa"})},
      {"larger picture", Drawn({"abcdab", "dcbadc", "aaaaaa", "bbbbbb"}),
       Drawn({"abcda", "dcbad", "aaaaa"})},
      {"one pixel", Drawn({"c"}), Drawn({"ccccc", "ccccc", "ccccc"})},
      {"no picture", std::nullopt, Drawn({".....", ".....", "....."})},
      {"empty picture", Image(), Drawn({".....", ".....", "....."})},
  };
  for (const auto& c : cases) {
    KeptImage board(5, 3, kBack);
    board.SetBackgroundPicture(Drawn({"dd", "dd"}));  // replaced by the one under test
    board.SetBackgroundPicture(c.picture);
    EXPECT_TRUE(SameImage(board.image(), c.want)) << c.what;
    // An image without pixels counts as no picture: the board falls back to its colour and reports
    // that it has none.
    EXPECT_EQ(board.HasBackgroundPicture(), c.picture && !c.picture->empty()) << c.what;
  }
}

TEST(KeptImage, ClearRestoresExactlyTheBackdropAfterDrawingAndCopying) {
  // Its colours differ from every backdrop used here, so a copied pixel that Clear forgets cannot
  // pass for background.
  const Image numbered = Numbered(40, 30);
  KeptImage other(40, 30, 0);
  other.SetBackgroundPicture(numbered);

  const struct {
    const char* what;
    // A plain function pointer is enough, as none of the lambdas captures anything; the boards
    // come in as arguments.
    void (*change)(KeptImage& board, const KeptImage& other);
  } changes[] = {
      {"a solid rectangle",
       [](KeptImage& b, const KeptImage&) {
         b.DrawRectangle(3, 4, 20, 15, {kPen, 2}, {false, kFill});
       }},
      {"an outline over the edges",
       [](KeptImage& b, const KeptImage&) { b.DrawRectangle(-5, -5, 35, 25, {kPen, 4}, {}); }},
      {"a copy of the whole of another board",
       [](KeptImage& b, const KeptImage& o) { b.CopyFrom(o, o.image().bounds(), 0, 0); }},
      {"a shifted copy",
       [](KeptImage& b, const KeptImage& o) { b.CopyFrom(o, {5, 5, 10, 8}, 17, 11); }},
  };
  for (const std::optional<Image>& picture : {kNoPicture, std::optional(Drawn({"abc", "dcb"}))}) {
    for (const auto& c : changes) {
      KeptImage board = FreshBoard(32, 24, kBack, picture);
      // After this Clear only the one change below lies between the board and its backdrop, so the
      // second Clear has to find exactly that change.
      board.Clear();
      c.change(board, other);
      // Makes sure the change did alter the board. Otherwise the check after Clear would pass
      // without testing anything.
      ASSERT_NE(board.image().pixels, FreshBoard(32, 24, kBack, picture).image().pixels) << c.what;
      board.Clear();
      EXPECT_TRUE(SameImage(board.image(), FreshBoard(32, 24, kBack, picture).image()))
          << c.what << (picture ? " on a picture" : " on a colour");
    }
  }
}

TEST(KeptImage, ClearPaintsTheWholeBoardInANewBackgroundColour) {
  KeptImage board(4, 3, kBack);
  board.Clear();
  // With a 1 px pen this rectangle is the single pixel (1, 1). A Clear that repaired only what was
  // drawn would leave the other 11 of 12 pixels in the old colour, so a new background colour has
  // to force a full repaint.
  board.DrawRectangle(1, 1, 2, 2, {kPen, 1}, {});
  board.SetBackgroundColour(kNewBack);
  board.Clear();
  EXPECT_TRUE(SameImage(board.image(), Drawn({",,,,", ",,,,", ",,,,"})));
}

// Many small changes, then one far from them all: however many changes are kept
// apart before they are merged, the last one must not be lost.
TEST(KeptImage, KeepsAFarChangeAfterManySmallOnesForClearAndDamage) {
  KeptImage other(40, 30, 0);
  other.SetBackgroundPicture(Numbered(40, 30));
  for (const std::optional<Image>& picture : {kNoPicture, std::optional(Drawn({"ab"}))}) {
    for (int count = 1; count <= 64; ++count) {
      KeptImage board = FreshBoard(32, 24, kBack, picture);
      board.Clear();
      // Drops the damage from setting up, so that the rectangles read below come from the copies
      // alone.
      board.TakeDamage();
      for (int i = 0; i < count; ++i) {
        // The changes run along row 0 and on into row 1: number 33 (i = 32) lands on (0, 1), and
        // 64 of them fill both rows.
        board.CopyFrom(other, {i % 32, i / 32, 1, 1}, i % 32, i / 32);
      }
      // The bottom-right pixel, far from the two top rows. Any merging of earlier changes must
      // still take this one in.
      board.CopyFrom(other, {5, 5, 1, 1}, 31, 23);
      const std::vector<Rect> damage = board.TakeDamage();
      // right() and bottom() lie one past the last pixel, so a rectangle that ends at 32 and 24
      // reaches (31, 23). Merged or separate rectangles both pass.
      EXPECT_TRUE(std::any_of(damage.begin(), damage.end(),
                              [](const Rect& r) { return r.right() == 32 && r.bottom() == 24; }))
          << "damage after " << count << " small changes";
      board.Clear();
      ASSERT_TRUE(SameImage(board.image(), FreshBoard(32, 24, kBack, picture).image()))
          << "Clear after " << count << " small changes";
    }
  }
}

TEST(DrawRectangle, GivesTheSamePixelsWhicheverCornerComesFirst) {
  KeptImage want(12, 10, kBack);
  // The expected picture comes from DrawRectangle itself with the corners in order. This test is
  // about corner order only; where the pixels belong is checked in the next one.
  want.DrawRectangle(2, 3, 9, 8, {kPen, 2}, {false, kFill});
  const struct {
    int x1, y1, x2, y2;
  } orders[] = {{9, 8, 2, 3}, {2, 8, 9, 3}, {9, 3, 2, 8}};
  for (const auto& o : orders) {
    KeptImage board(12, 10, kBack);
    board.DrawRectangle(o.x1, o.y1, o.x2, o.y2, {kPen, 2}, {false, kFill});
    EXPECT_TRUE(SameImage(board.image(), want.image()))
        << o.x1 << "," << o.y1 << " to " << o.x2 << "," << o.y2;
  }
}

TEST(DrawRectangle, CentresThePenOnTheOutermostColumnsAndRows) {
  // A pattern, not a plain colour, so that a hollow brush that painted its inside with the
  // background would show.
  const Image backdrop = Drawn({"ab", "cd"});
  const struct {
    const char* what;
    // The band reaches half the width, rounded down, before the outermost column or row. For 2 px
    // and the left column 2 that is columns 1..2. The bands then leave columns 3..4 of row 3 as
    // the inside, the two F pixels in the drawing.
    int penWidth;
    Brush brush;
    Image want;
  } cases[] = {
      // Rectangle (2,2)-(7,6): columns 2..6 and rows 2..5 belong to it.
      {"1 px pen, solid brush", 1, {false, kFill},
       Drawn({"ababababab",
              "cdcdcdcdcd",
              "abPPPPPbab",
              "cdPFFFPdcd",
              "abPFFFPbab",
              "cdPPPPPdcd",
              "ababababab",
              "cdcdcdcdcd"})},
      {"a pen width of 0 draws 1 px", 0, {false, kFill},
       Drawn({"ababababab",
              "cdcdcdcdcd",
              "abPPPPPbab",
              "cdPFFFPdcd",
              "abPFFFPbab",
              "cdPPPPPdcd",
              "ababababab",
              "cdcdcdcdcd"})},
      {"1 px pen, hollow brush", 1, {true, kFill},
       Drawn({"ababababab",
              "cdcdcdcdcd",
              "abPPPPPbab",
              "cdPdcdPdcd",
              "abPbabPbab",
              "cdPPPPPdcd",
              "ababababab",
              "cdcdcdcdcd"})},
      // Left band columns 1..2, right band 5..6, top rows 1..2, bottom rows 4..5.
      {"2 px pen, solid brush", 2, {false, kFill},
       Drawn({"ababababab",
              "cPPPPPPdcd",
              "aPPPPPPbab",
              "cPPFFPPdcd",
              "aPPPPPPbab",
              "cPPPPPPdcd",
              "ababababab",
              "cdcdcdcdcd"})},
      {"2 px pen, hollow brush", 2, {true, kFill},
       Drawn({"ababababab",
              "cPPPPPPdcd",
              "aPPPPPPbab",
              "cPPdcPPdcd",
              "aPPPPPPbab",
              "cPPPPPPdcd",
              "ababababab",
              "cdcdcdcdcd"})},
  };
  for (const auto& c : cases) {
    KeptImage board(10, 8, kBack);
    board.SetBackgroundPicture(backdrop);
    board.DrawRectangle(2, 2, 7, 6, {kPen, c.penWidth}, c.brush);
    EXPECT_TRUE(SameImage(board.image(), c.want)) << c.what;
  }
}

TEST(DrawRectangle, ClipsAtTheEdgesOfTheImage) {
  const struct {
    const char* what;
    // Corners may lie outside the board, and the bands are placed before clipping, not moved to
    // the edge. From (-2,-2) to (3,3) only the right and bottom bands, at column 2 and row 2, are
    // visible. The 5 px pen around pixel (0,0) spans -2..2, of which 3 x 3 remains.
    int x1, y1, x2, y2, penWidth;
    Brush brush;
    Image want;
  } cases[] = {
      {"sticking out at the top-left", -2, -2, 3, 3, 1, {false, kFill},
       Drawn({"FFP..", "FFP..", "PPP..", ".....", "....."})},
      {"sticking out at the bottom-right", 2, 2, 9, 9, 1, {true, kFill},
       Drawn({".....", ".....", "..PPP", "..P..", "..P.."})},
      {"around the whole image", -3, -3, 8, 8, 2, {true, kFill},
       Drawn({".....", ".....", ".....", ".....", "....."})},
      {"a wide pen at the corner", 0, 0, 1, 1, 5, {true, kFill},
       Drawn({"PPP..", "PPP..", "PPP..", ".....", "....."})},
      {"far outside", -100, 50, -90, 60, 3, {false, kFill},
       Drawn({".....", ".....", ".....", ".....", "....."})},
  };
  for (const auto& c : cases) {
    KeptImage board(5, 5, kBack);
    board.DrawRectangle(c.x1, c.y1, c.x2, c.y2, {kPen, c.penWidth}, c.brush);
    EXPECT_TRUE(SameImage(board.image(), c.want)) << c.what;
  }
}

TEST(CopyFrom, CopiesNothingForAnEmptyArea) {
  KeptImage source(6, 6, 0);
  source.SetBackgroundPicture(Numbered(6, 6));
  // A width or height of zero or less makes the area empty; a negative one does not mean an area
  // running the other way.
  for (const Rect area : {Rect{1, 1, 0, 3}, Rect{1, 1, 3, 0}, Rect{4, 4, -2, -2}}) {
    KeptImage board(6, 6, kBack);
    // Takes away what a new board may report for itself. The check below then sees only what the
    // copy adds, which must be nothing.
    board.TakeDamage();
    board.CopyFrom(source, area, 0, 0);
    EXPECT_EQ(board.image().pixels, std::vector<Pixel>(36, kBack));
    EXPECT_TRUE(board.TakeDamage().empty());
  }
}

TEST(CopyFrom, CopiesOnlyWhatLiesInsideBothImages) {
  const Image numbered = Numbered(6, 4);
  KeptImage source(6, 4, 0);
  source.SetBackgroundPicture(numbered);
  const struct {
    const char* what;
    Rect area;
    int toX, toY;
  } cases[] = {
      {"inside both", {1, 1, 3, 2}, 2, 2},
      {"area over the source's top-left", {-2, -1, 4, 3}, 0, 0},
      {"area over the source's bottom-right", {4, 2, 5, 5}, 1, 1},
      {"area larger than the source", {-3, -3, 20, 20}, -1, -2},
      {"target off the top-left", {0, 0, 6, 4}, -3, -2},
      {"target off the bottom-right", {0, 0, 6, 4}, 3, 4},
      {"target wholly outside", {0, 0, 6, 4}, 5, 5},
  };
  // Cutting the area at the source's edge must not shift the rest. With the area starting at
  // (-2,-1) and the target at (0,0), source pixel (0,0) lands on (2,1), and columns 0 and 1 stay
  // background.
  for (const auto& c : cases) {
    KeptImage board(5, 5, kBack);
    board.CopyFrom(source, c.area, c.toX, c.toY);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 5; ++x) {
        // The source pixel that lands here, if any.
        const int sx = x - c.toX + c.area.left;
        const int sy = y - c.toY + c.area.top;
        const bool inArea = sx >= c.area.left && sx < c.area.right() && sy >= c.area.top &&
                            sy < c.area.bottom();
        const bool inSource = sx >= 0 && sx < 6 && sy >= 0 && sy < 4;
        // Both conditions are needed: the area may hang over the source, and the source may go on
        // beyond the area. Everywhere else the board must keep its old pixel.
        const Pixel want = inArea && inSource ? numbered.at(sx, sy) : kBack;
        EXPECT_EQ(board.image().at(x, y), want) << c.what << " at " << x << "," << y;
      }
    }
  }
}

// Pixels of `after` that differ from `before`; all of them when the size changed.
std::vector<std::pair<int, int>> ChangedPixels(const Image& before, const Image& after) {
  std::vector<std::pair<int, int>> changed;
  // Tested first in the condition below, so that `before` is never read at a position that only
  // the larger image has.
  const bool resized = before.width != after.width || before.height != after.height;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      if (resized || before.at(x, y) != after.at(x, y)) changed.emplace_back(x, y);
    }
  }
  return changed;
}

// The right and bottom edges do not belong to a rectangle. Overlapping rectangles do no harm, as
// the first hit is enough.
bool Covered(const std::vector<Rect>& damage, int x, int y) {
  for (const Rect& r : damage) {
    if (x >= r.left && x < r.right() && y >= r.top && y < r.bottom()) return true;
  }
  return false;
}

TEST(TakeDamage, CoversEveryChangedPixelAndClearAlwaysMatchesAFreshBoard) {
  // The fixed seed makes a failure repeatable with the same toolchain. Another one may give other
  // steps, as the distribution's method and the order in which call arguments are evaluated are
  // left open.
  std::mt19937 random(20240305);
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution(low, high)(random);
  };

  // No picture, a small tile, a larger tile, and one bigger than any size the board can take here,
  // which is at most 40 x 30.
  const std::optional<Image> pictures[] = {std::nullopt, Drawn({"abc", "dcb"}), Numbered(9, 7),
                                           Numbered(50, 40)};
  KeptImage other(30, 20, 0);
  other.SetBackgroundPicture(Numbered(30, 20));

  KeptImage board(24, 18, kBack);
  // Together with `picture` this records what the board was last told, so that FreshBoard can
  // build the expected backdrop. Each case that changes one on the board must change it here too.
  Pixel colour = kBack;
  std::optional<Image> picture;
  Image shown = board.image();  // what the screen has caught up to
  std::string since;            // the operations since then
  for (int step = 0; step < 3000; ++step) {
    const int w = board.width(), h = board.height();
    // Out of ten, three steps draw a rectangle, two clear and two copy; resizing and the two
    // background changes get one each.
    switch (between(0, 9)) {
      case 0:
        since += " Resize";
        board.Resize(between(1, 40), between(1, 30));
        break;
      case 1:
        since += " SetBackgroundPicture";
        picture = pictures[between(0, 3)];
        board.SetBackgroundPicture(picture);
        break;
      case 2:
        since += " SetBackgroundColour";
        colour = between(0, 1) ? kBack : kNewBack;
        board.SetBackgroundColour(colour);
        break;
      case 3:
      case 4:
        since += " Clear";
        board.Clear();
        // Does not take the damage: what Clear changed must still be reported at the next
        // catch-up.
        ASSERT_TRUE(SameImage(board.image(), FreshBoard(w, h, colour, picture).image()))
            << "Clear at step " << step << " after" << since;
        break;
      case 5:
      case 6:
        since += " CopyFrom";
        // The size may come out zero or negative and the area may lie outside the source, so empty
        // and clipped copies are mixed in.
        board.CopyFrom(other, {between(-5, 30), between(-5, 20), between(-2, 20), between(-2, 15)},
                       between(-10, w), between(-10, h));
        break;
      default:
        since += " DrawRectangle";
        board.DrawRectangle(between(-5, w + 5), between(-5, h + 5), between(-5, w + 5),
                            between(-5, h + 5), {kPen, between(0, 5)},
                            {between(0, 1) == 0, kFill});
        break;
    }
    // The screen catches up after one change or after several.
    if (between(0, 4) != 0) continue;
    const std::vector<Rect> damage = board.TakeDamage();
    // Only missing damage fails; damage that covers too much is allowed. A pixel that changed and
    // went back since the last catch-up need not be covered.
    for (const auto& [x, y] : ChangedPixels(shown, board.image())) {
      ASSERT_TRUE(Covered(damage, x, y))
          << x << "," << y << " changed outside the damage at step " << step << " after" << since;
    }
    // Must follow each TakeDamage, because the next damage counts from this state.
    shown = board.image();
    since.clear();
  }
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// A whole-board copy may hand the same pixels to both boards: drawing on
// either one, or clearing it, must never show on the other.
TEST(CopyFrom, AWholeBoardCopyStaysApartFromItsSourceWhicheverSideDrawsOrClears) {
  const core::Pen pen{kPen, 1};
  const core::Brush solid{false, kFill};
  const Image numbered = Numbered(8, 6);
  // Runs both ways round, since a board that shares pixels has to part from the other whether it
  // was the giver or the taker.
  for (const bool drawOnSource : {false, true}) {
    KeptImage source(8, 6, kBack);
    source.SetBackgroundPicture(numbered);
    KeptImage target(8, 6, kNewBack);
    target.CopyFrom(source, source.bounds(), 0, 0);
    KeptImage& drawn = drawOnSource ? source : target;
    const KeptImage& other = drawOnSource ? target : source;
    drawn.DrawRectangle(1, 1, 5, 4, pen, solid);
    EXPECT_TRUE(SameImage(other.image(), numbered)) << "drawn on the source: " << drawOnSource;
    // The rectangle has its border on columns 1..4 and rows 1..3, so (2, 2) is inside and shows
    // the brush.
    EXPECT_EQ(drawn.image().at(2, 2), kFill);
    drawn.Clear();
    // The source clears to its picture, the target to its background colour.
    EXPECT_TRUE(SameImage(drawn.image(), drawOnSource ? numbered : Image(8, 6, kNewBack)));
    // Asked again after Clear, which writes to the board just as drawing does.
    EXPECT_TRUE(SameImage(other.image(), numbered));
  }
}

TEST(CopyFrom, AWholeBoardCopyOfADrawnBoardKeepsTheDrawingWhenTheSourceClears) {
  KeptImage source(6, 5, kBack);
  source.SetBackgroundPicture(Numbered(6, 5));
  source.DrawRectangle(0, 0, 6, 5, {kPen, 1}, {});
  // A copy with its own pixels; a reference would follow the source through the Clear below.
  const Image drawn = source.image();
  KeptImage target(6, 5, kBack);
  target.CopyFrom(source, source.bounds(), 0, 0);
  source.Clear();
  EXPECT_TRUE(SameImage(source.image(), Numbered(6, 5)));
  EXPECT_TRUE(SameImage(target.image(), drawn));
}

TEST(CopyFrom, ACopyFromALargerSourceThatCoversTheBoardTakesTheRightPart) {
  KeptImage source(9, 7, 0);
  source.SetBackgroundPicture(Numbered(9, 7));
  // Each offset leaves the 5 x 4 board fully covered by the 9 x 7 source. -4 shows columns 4..8
  // and -3 shows rows 3..6, the last that fit.
  for (const auto& [toX, toY] : {std::pair{0, 0}, std::pair{-2, -3}, std::pair{-4, -1}}) {
    KeptImage board(5, 4, kBack);
    board.CopyFrom(source, source.bounds(), toX, toY);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(board.image().at(x, y), Numbered(9, 7).at(x - toX, y - toY)) << x << "," << y;
      }
    }
  }
}

TEST(Picture, OfAPartCopiedFromALargerBoardIsThePictureOfThatPartBeforeAndAfterDrawing) {
  const Image numbered = Numbered(9, 7);
  KeptImage source(9, 7, 0);
  source.SetBackgroundPicture(numbered);
  KeptImage board(3, 3, kBack);
  board.Resize(5, 4);
  board.CopyFrom(source, {2, 1, 5, 4}, 0, 0);
  const Image part = CutOutPixels(numbered, {2, 1, 5, 4});
  EXPECT_EQ(board.Picture(), MakePictureBytes(part));
  // Drawing on the source after the copy must not reach the board's picture, even if the two still
  // share pixels.
  source.DrawRectangle(0, 0, 9, 7, {kPen, 1}, {false, kFill});
  EXPECT_EQ(board.Picture(), MakePictureBytes(part));
  board.DrawRectangle(0, 0, 2, 2, {kPen, 1}, {});
  Image drawn = part;
  // A 1 px pen on a 2 x 2 rectangle leaves no inside, so all four pixels are pen. FillPixels takes
  // a width and height where DrawRectangle takes a second corner; from (0, 0) the numbers are the
  // same.
  FillPixels(drawn, {0, 0, 2, 2}, kPen);
  EXPECT_EQ(board.Picture(), MakePictureBytes(drawn));
  board.Clear();
  // The copied part was never this board's background picture, so clearing gives the plain colour
  // at the resized 5 x 4.
  EXPECT_EQ(board.Picture(), MakePictureBytes(Image(5, 4, kBack)));
}

TEST(CutOutPixels, TakesThePartOfTheAreaInsideTheSource) {
  const Image numbered = Numbered(7, 5);
  const struct {
    Rect area, inside;
  } cases[] = {
      {{0, 0, 7, 5}, {0, 0, 7, 5}},
      {{2, 1, 3, 2}, {2, 1, 3, 2}},
      {{-2, -1, 4, 3}, {0, 0, 2, 2}},
      {{5, 3, 9, 9}, {5, 3, 2, 2}},
      {{7, 0, 2, 2}, {}},
  };
  for (const auto& c : cases) {
    const Image cut = CutOutPixels(numbered, c.area);
    // Fatal, because the loops below read by this size. An area that starts at column 7 of a
    // picture 7 wide must give 0 x 0.
    ASSERT_EQ(cut.width, c.inside.width);
    ASSERT_EQ(cut.height, c.inside.height);
    EXPECT_EQ(cut.pixels.size(), static_cast<std::size_t>(c.inside.width * c.inside.height));
    for (int y = 0; y < cut.height; ++y) {
      for (int x = 0; x < cut.width; ++x) {
        // The cut starts at the first pixel inside the source: for the area at (-2,-1), its (0, 0)
        // is source pixel (0, 0).
        EXPECT_EQ(cut.at(x, y), numbered.at(c.inside.left + x, c.inside.top + y));
      }
    }
  }
}

TEST(ImageFromWords, KeepsTheColourAndClearsTheFourthByte) {
  const std::vector<std::uint32_t> words = {0xFF123456u, 0x00ABCDEFu, 0x80000001u,
                                            0x7F00FF00u, 0x01010101u, 0xFFFFFFFFu};
  // The fourth byte goes whatever it holds: 0xFF123456 becomes 0x123456 and 0x80000001 becomes 1.
  // Pixels compare as whole words, so a byte left over would make equal colours differ.
  const Image image = ImageFromWords(words.data(), 3, 2);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, (std::vector<Pixel>{0x123456u, 0xABCDEFu, 0x000001u, 0x00FF00u,
                                              0x010101u, 0xFFFFFFu}));
  EXPECT_TRUE(ImageFromWords(words.data(), 0, 2).empty());
}

}  // namespace
}  // namespace core
