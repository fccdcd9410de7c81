// Picture bytes packed a piece ahead on a second thread: the same bytes in
// the same order as packed in one go, never a piece overwritten while it is
// still being used, and an early end that leaves nothing running.
#include "core/pieces_ahead.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "core/image.h"
#include "core/picture_bytes.h"

namespace core {
namespace {

Image Numbered(int w, int h) {
  Image image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.row(y)[x] = Rgb(x * 7 & 255, y * 5 & 255, (x + y) & 255);
  }
  return image;
}

TEST(PiecesAhead, GivesThePictureBytesInOrderAndEachPieceStaysUntilTheNextCall) {
  // Pieces of a few rows each, and rows whose stored length has filling.
  for (const auto& [w, h, pieceBytes] : {std::tuple{5, 40, 64}, std::tuple{33, 17, 1}, std::tuple{8, 3, 1 << 20}}) {
    const Image image = Numbered(w, h);
    const PictureBytes whole = MakePictureBytes(image);
    PictureByteStream stream(image, image.bounds(), static_cast<std::size_t>(pieceBytes));
    PiecesAhead ahead([&] { return stream.Next(); });
    std::vector<std::uint8_t> got;
    for (std::span<const std::uint8_t> piece = ahead.Next(); !piece.empty(); piece = ahead.Next()) {
      const std::vector<std::uint8_t> copy(piece.begin(), piece.end());
      // The worker packs the next piece meanwhile: this one must not change.
      for (volatile int spin = 0; spin < 20000; ++spin) {
      }
      ASSERT_EQ(std::vector<std::uint8_t>(piece.begin(), piece.end()), copy) << w << "x" << h;
      got.insert(got.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(got, whole) << w << "x" << h;
    EXPECT_TRUE(ahead.Next().empty());
  }
}

TEST(PiecesAhead, MakesAtMostOnePieceAheadAndStopsWhenLeftEarly) {
  static const std::uint8_t kByte = 1;
  int made = 0;
  {
    PiecesAhead ahead([&] {
      ++made;
      return std::span<const std::uint8_t>(&kByte, 1);
    });
    ASSERT_EQ(ahead.Next().size(), 1u);
    ASSERT_EQ(ahead.Next().size(), 1u);
  }  // an endless source, left after two pieces: the worker ends with it
  EXPECT_GE(made, 2);
  EXPECT_LE(made, 3);
}

// The thread made ahead serves one picture after another, a stream left
// early among them, and is waited for only while it works.
TEST(PiecesAhead, OneHelperServesOnePictureAfterAnother) {
  HelperThread helper;
  for (const auto& [w, h, takeAll] : {std::tuple{7, 30, true}, std::tuple{9, 20, false}, std::tuple{3, 50, true}}) {
    const Image image = Numbered(w, h);
    PictureByteStream stream(image, image.bounds(), 16);
    PiecesAhead ahead([&] { return stream.Next(); }, &helper);
    std::vector<std::uint8_t> got;
    for (std::span<const std::uint8_t> piece = ahead.Next(); !piece.empty(); piece = ahead.Next()) {
      got.insert(got.end(), piece.begin(), piece.end());
      if (!takeAll && got.size() > 100) break;
    }
    if (takeAll) EXPECT_EQ(got, MakePictureBytes(image)) << w << "x" << h;
  }
  bool ran = false;
  helper.Start([&] { ran = true; });
  helper.Wait();
  EXPECT_TRUE(ran);
}

TEST(PiecesAhead, AnEmptySourceGivesNothing) {
  const Image nothing;
  PictureByteStream stream(nothing, nothing.bounds());
  PiecesAhead ahead([&] { return stream.Next(); });
  EXPECT_TRUE(ahead.Next().empty());
  EXPECT_TRUE(ahead.Next().empty());
}

}  // namespace
}  // namespace core
