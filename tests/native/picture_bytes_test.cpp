// Picture bytes: the BMP file image the program writes and reads back.
#include "core/picture_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace core {
namespace {

// Puts the number together least significant byte first, whatever the machine's own order: 76 01
// 00 00 in hex gives 0x176 = 374. Each byte is widened to an unsigned 32-bit value before its
// shift, because a byte of 128 or more shifted by 24 would not fit a signed int. The caller must
// know that at + 3 lies within the bytes.
std::uint32_t U32(const PictureBytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t U16(const PictureBytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// Stores the lowest byte first, the mirror of U32. A negative number goes in as its two's
// complement, so -3 cast to unsigned becomes FD FF FF FF.
void Put32(PictureBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(PictureBytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Every pixel different, and no channel zero, so misplaced or missing bytes show.
Image Numbered(int w, int h) {
  Image image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The three channels keep to ranges that never meet at the sizes used here: red from 10,
      // green from 100, blue from 200. A swapped pair of channels therefore shows as well as a
      // misplaced pixel. The largest blue is 200 + 16 + 6 = 222 at 17 x 7, so nothing wraps round
      // at 256.
      image.row(y)[x] = Rgb(static_cast<std::uint8_t>(10 + x), static_cast<std::uint8_t>(100 + y),
                            static_cast<std::uint8_t>(200 + x + y));
    }
  }
  return image;
}

// The expected strides are written out as numbers, not computed, so the formula is not checked
// against itself. 1366 pixels take 4098 bytes and go up to 4100, while 1920 take 5760, already a
// multiple of four, and gain nothing.
TEST(RowStride, RoundsThreeBytesAPixelUpToAMultipleOfFour) {
  const struct {
    int width;
    std::size_t stride;
  } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {10, 32}, {1366, 4100}, {1920, 5760}};
  for (const auto& c : cases) EXPECT_EQ(RowStride(c.width), c.stride) << "width " << c.width;
}

TEST(MakePictureBytes, WritesTheFullHeaderOfATenByTenPicture) {
  const PictureBytes b = MakePictureBytes(Numbered(10, 10));
  // 10 pixels take 30 bytes, stored as 32; ten such rows make 320, and the 54 bytes of headers
  // bring it to 374. The check must stop the test when it fails, since the reads below index the
  // bytes directly.
  ASSERT_EQ(b.size(), 374u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), 374u) << "file size";
  EXPECT_EQ(U32(b, 6), 0u) << "reserved";
  EXPECT_EQ(U32(b, 10), 54u) << "pixel offset";
  EXPECT_EQ(U32(b, 14), 40u) << "info header size";
  EXPECT_EQ(U32(b, 18), 10u) << "width";
  EXPECT_EQ(U32(b, 22), 10u) << "height, positive: bottom row first";
  EXPECT_EQ(U16(b, 26), 1u) << "planes";
  EXPECT_EQ(U16(b, 28), 24u) << "bits per pixel";
  EXPECT_EQ(U32(b, 30), 0u) << "compression";
  EXPECT_EQ(U32(b, 34), 320u) << "image size";
  // The four fields at 38, 42, 46 and 50 fill the rest of the headers, up to where the pixels
  // begin.
  for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32(b, at), 0u) << "field at " << at;
}

// The stored rows of `image` in `b`: bottom row first, blue, green, red, and
// zeros up to a multiple of 4 bytes.
void ExpectRowsOf(const Image& image, const PictureBytes& b, const std::string& what) {
  const int w = image.width, h = image.height;
  // Worked out here and not taken from RowStride, so a wrong stride there cannot hide itself.
  // Width 5: (15 + 3) / 4 * 4 = 16.
  const std::size_t stride = (3 * static_cast<std::size_t>(w) + 3) / 4 * 4;
  // A wrong size leaves this helper before any byte is indexed; the calling test carries on with
  // its next picture.
  ASSERT_EQ(b.size(), 54 + stride * h) << what;
  for (int stored = 0; stored < h; ++stored) {
    const int y = h - 1 - stored;  // the top row is stored last
    const std::size_t row = 54 + stride * static_cast<std::size_t>(stored);
    for (int x = 0; x < w; ++x) {
      const Pixel p = image.at(x, y);
      const std::size_t at = row + 3 * static_cast<std::size_t>(x);
      EXPECT_EQ(b[at], BlueOf(p)) << what << " x " << x << " y " << y;
      EXPECT_EQ(b[at + 1], GreenOf(p)) << what << " x " << x << " y " << y;
      EXPECT_EQ(b[at + 2], RedOf(p)) << what << " x " << x << " y " << y;
    }
    // Runs from the last colour byte to the end of the row: one byte for width 5 (15 up to 16),
    // and no turn at all for width 4, whose 12 bytes need no filling.
    for (std::size_t at = row + 3 * static_cast<std::size_t>(w); at < row + stride; ++at) {
      EXPECT_EQ(b[at], 0) << what << " filling of stored row " << stored;
    }
  }
}

PictureBytes Streamed(const Image& image, std::size_t pieceBytes) {
  PictureByteStream stream(image, image.bounds(), pieceBytes);
  PictureBytes bytes;
  // Each piece is copied before the next one is asked for, so the test does not depend on an
  // earlier span staying valid. An empty piece marks the end.
  for (std::span<const std::uint8_t> piece; !(piece = stream.Next()).empty();) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  // Asked only after the last piece, so size() has to be the total for the whole stream and not
  // what is left of it.
  EXPECT_EQ(bytes.size(), stream.size());
  return bytes;
}

// Widths round the four-pixel steps of the packing, each with its own
// filling; the stream in pieces of one row, of two and a half, and of all.
TEST(MakePictureBytes, StoresRowsBottomFirstAsBlueGreenRedFilledWithZeros) {
  for (const int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 17}) {
    const Image image = Numbered(w, 7);
    const std::string width = "width " + std::to_string(w);
    ExpectRowsOf(image, MakePictureBytes(image), width);
    const std::size_t stride = (3 * static_cast<std::size_t>(w) + 3) / 4 * 4;
    // For width 5 the middle size is 16 * 5 / 2 = 40 bytes, which does not end on a row. The last
    // one exceeds even the largest picture here, 54 + 7 * 52 = 418 bytes.
    for (const std::size_t piece : {std::size_t{1}, stride * 5 / 2, std::size_t{1} << 20}) {
      ExpectRowsOf(image, Streamed(image, piece), width + ", pieces of " + std::to_string(piece));
    }
  }
}

TEST(MakePictureBytes, MakesFiftyEightBytesOfAOneByOnePicture) {
  const PictureBytes b = MakePictureBytes(Image(1, 1, Rgb(0x11, 0x22, 0x33)));
  ASSERT_EQ(b.size(), 58u);
  EXPECT_EQ(U32(b, 2), 58u);
  EXPECT_EQ(U32(b, 34), 4u);
  EXPECT_EQ(b[54], 0x33);
  EXPECT_EQ(b[55], 0x22);
  EXPECT_EQ(b[56], 0x11);
  EXPECT_EQ(b[57], 0);
}

TEST(MakePictureBytes, FillsAWideRowWithZerosUpToItsStride) {
  // White pixels make the border between colour and filling visible: 1366 * 3 = 4098, so byte 4097
  // of a row is the last colour byte and 4098 and 4099 are filling.
  const PictureBytes b = MakePictureBytes(Image(1366, 2, Rgb(0xFF, 0xFF, 0xFF)));
  ASSERT_EQ(b.size(), 54u + 2 * 4100u);
  EXPECT_EQ(U32(b, 34), 8200u);
  for (std::size_t row : {54u, 54u + 4100u}) {
    EXPECT_EQ(b[row + 4097], 0xFF);
    EXPECT_EQ(b[row + 4098], 0);
    EXPECT_EQ(b[row + 4099], 0);
  }
}

TEST(MakePictureBytes, GivesNothingForAnEmptyImage) {
  EXPECT_TRUE(MakePictureBytes(Image()).empty());
  EXPECT_TRUE(MakePictureBytes(Image(0, 5, 0)).empty());
  EXPECT_TRUE(MakePictureBytes(Image(5, 0, 0)).empty());
  const Image image(4, 4, 0);
  // The area starts at (10, 10) and the image ends at 4, so they share no pixel even though
  // neither is empty.
  PictureByteStream outside(image, {10, 10, 5, 5});
  EXPECT_EQ(outside.size(), 0u);
  EXPECT_TRUE(outside.Next().empty());
}

TEST(ReadPictureBytes, GivesBackWhatMakePictureBytesWroteForEveryRowFilling) {
  // Widths 1 to 5 have 1, 2, 3, 0 and 1 bytes of filling, so every possible amount is read back.
  for (int w = 1; w <= 5; ++w) {
    const Image image = Numbered(w, 3);
    const std::optional<Image> back = ReadPictureBytes(MakePictureBytes(image));
    ASSERT_TRUE(back.has_value()) << "width " << w;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, image.pixels) << "width " << w;
  }
}

TEST(ReadPictureBytes, ReadsATopDownPictureOfThirtyTwoBitsAPixel) {
  // 5 x 3 with a negative height: the first stored row is the top row. Rows of
  // 20 bytes, where 24 bits a pixel would give 16.
  const Image want = Numbered(5, 3);
  // Built by hand because the writer makes only 24-bit, bottom-up files: 54 + 60 = 114 bytes. What
  // is not set below stays zero, the compression field among them.
  PictureBytes b(54 + 3 * 20, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, 5);
  Put32(b, 22, static_cast<std::uint32_t>(-3));
  Put16(b, 26, 1);
  Put16(b, 28, 32);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const std::size_t at =
          54 + 20 * static_cast<std::size_t>(y) + 4 * static_cast<std::size_t>(x);
      const Pixel p = want.at(x, y);
      b[at] = BlueOf(p);
      b[at + 1] = GreenOf(p);
      b[at + 2] = RedOf(p);
      b[at + 3] = 0xEE;  // the fourth byte is not part of the colour
    }
  }

  const std::optional<Image> image = ReadPictureBytes(b);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->width, 5);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ(image->pixels, want.pixels);

  // The size field still says 114 while 113 bytes are left, so the reader has to go by the bytes
  // it was really given.
  b.pop_back();
  EXPECT_FALSE(ReadPictureBytes(std::vector<std::uint8_t>(b)).has_value()) << "one byte short";
}

TEST(ReadPictureBytes, RejectsBytesThatAreNotAWholeUncompressedPicture) {
  const PictureBytes good = MakePictureBytes(Numbered(3, 4));
  // The unspoilt picture must be readable first; otherwise the rejections below would prove
  // nothing about the one change each case makes.
  ASSERT_TRUE(ReadPictureBytes(good).has_value());

  // The good picture has 54 + 4 * 12 = 102 bytes. Height 5 would need 114, and a pixel offset of
  // 55 would need 55 + 48 = 103, one byte too many. The two huge sizes check that the reader's
  // size arithmetic does not overflow into a small number that seems to fit.
  const struct {
    const char* what;
    void (*spoil)(PictureBytes&);
  } cases[] = {
      {"pixel data one byte short", [](PictureBytes& b) { b.pop_back(); }},
      {"only the header", [](PictureBytes& b) { b.resize(54); }},
      {"header cut short", [](PictureBytes& b) { b.resize(53); }},
      {"no bytes at all", [](PictureBytes& b) { b.clear(); }},
      {"wrong magic", [](PictureBytes& b) { b[1] = 'A'; }},
      {"compressed", [](PictureBytes& b) { Put32(b, 30, 1); }},
      {"8 bits a pixel", [](PictureBytes& b) { Put16(b, 28, 8); }},
      {"zero width", [](PictureBytes& b) { Put32(b, 18, 0); }},
      {"negative width", [](PictureBytes& b) { Put32(b, 18, static_cast<std::uint32_t>(-3)); }},
      {"zero height", [](PictureBytes& b) { Put32(b, 22, 0); }},
      {"taller than the data", [](PictureBytes& b) { Put32(b, 22, 5); }},
      {"very tall", [](PictureBytes& b) { Put32(b, 22, 0x7FFFFFFF); }},
      {"very wide", [](PictureBytes& b) { Put32(b, 18, 0x7FFFFFFF); }},
      {"pixel offset past the end", [](PictureBytes& b) { Put32(b, 10, 1000); }},
      {"pixel offset too late for the rows", [](PictureBytes& b) { Put32(b, 10, 55); }},
      {"short info header", [](PictureBytes& b) { Put32(b, 14, 12); }},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh copy, so one change never adds to another.
    PictureBytes b = good;
    c.spoil(b);
    // A copy of exactly the spoilt length, so any read past it is caught.
    const std::vector<std::uint8_t> exact(b.begin(), b.end());
    EXPECT_FALSE(ReadPictureBytes(exact).has_value()) << c.what;
  }
}

}  // namespace
}  // namespace core
