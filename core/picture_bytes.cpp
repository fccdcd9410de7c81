#include "core/picture_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>

namespace core {
namespace {

void Put16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t Get32(const std::uint8_t* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
         std::uint32_t{at[3]} << 24;
}
std::uint16_t Get16(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// Blue, green, red of each pixel, 3 bytes a pixel.
void PackRow(const Pixel* in, int width, std::uint8_t* out) {
  int x = 0;
#if defined(__SSE2__)
  // Four pixels a step, 0x00RRGGBB each (B G R 0 in memory): in each half of
  // the register the second pixel's three bytes move down next to the first's,
  // and the two halves are stored 6 bytes apart. The second store reaches 2
  // bytes past the 12 of the step, into the next pixel's place, which is why
  // one pixel must follow; the next step or the tail writes them again.
  const __m128i first = _mm_set1_epi64x(0x0000'0000'00FF'FFFF);
  const __m128i second = _mm_set1_epi64x(0x0000'FFFF'FF00'0000);
  for (; x + 5 <= width; x += 4, in += 4, out += 12) {
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i packed = _mm_or_si128(_mm_and_si128(pixels, first),
                                        _mm_and_si128(_mm_srli_epi64(pixels, 8), second));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 6), _mm_srli_si128(packed, 8));
  }
#endif
  for (; x < width; ++x, ++in, out += 3) {
    out[0] = BlueOf(*in);
    out[1] = GreenOf(*in);
    out[2] = RedOf(*in);
  }
}

// The file and info headers of a picture of width x height pixels.
void WriteHeader(std::uint8_t* h, int width, int height) {
  const std::size_t pixelBytes = RowStride(width) * static_cast<std::size_t>(height);
  std::fill(h, h + kPictureHeaderSize, 0);
  h[0] = 'B';
  h[1] = 'M';
  Put32(h + 2, static_cast<std::uint32_t>(kPictureHeaderSize + pixelBytes));
  Put32(h + 10, kPictureHeaderSize);
  Put32(h + 14, 40);
  Put32(h + 18, static_cast<std::uint32_t>(width));
  Put32(h + 22, static_cast<std::uint32_t>(height));
  Put16(h + 26, 1);
  Put16(h + 28, 24);
  Put32(h + 34, static_cast<std::uint32_t>(pixelBytes));
}

}  // namespace

PictureBytes MakePictureBytes(const Image& image) { return MakePictureBytes(image, image.bounds()); }

PictureBytes MakePictureBytes(const Image& image, Rect area) {
  area = Intersect(area, image.bounds());
  if (area.empty()) return {};
  const std::size_t stride = RowStride(area.width);
  // Sized at once and packed in place: the zero fill of fresh memory costs
  // less than packing elsewhere and copying, and it leaves the filling zero.
  PictureBytes bytes(kPictureHeaderSize + stride * static_cast<std::size_t>(area.height));
  WriteHeader(bytes.data(), area.width, area.height);
  std::uint8_t* row = bytes.data() + kPictureHeaderSize;
  for (int y = area.bottom() - 1; y >= area.top; --y, row += stride) {
    PackRow(image.row(y) + area.left, area.width, row);
  }
  return bytes;
}

PictureByteStream::PictureByteStream(const Image& image, Rect area, std::size_t pieceBytes)
    : image_(image), area_(Intersect(area, image.bounds())), stride_(RowStride(area_.width)) {
  if (area_.empty()) return;
  size_ = kPictureHeaderSize + stride_ * static_cast<std::size_t>(area_.height);
  nextRow_ = area_.bottom() - 1;
  rowsPerPiece_ = static_cast<int>(std::clamp<std::size_t>(pieceBytes / stride_, 1, area_.height));
  // The filling at the end of each row is never written: it stays zero.
  piece_.assign(stride_ * rowsPerPiece_, 0);

  WriteHeader(header_.data(), area_.width, area_.height);
  headerPending_ = true;
}

std::span<const std::uint8_t> PictureByteStream::Next() {
  if (headerPending_) {
    headerPending_ = false;
    return header_;
  }
  // Bottom row first.
  const int rows = area_.empty() ? 0 : std::min(rowsPerPiece_, nextRow_ - area_.top + 1);
  if (rows <= 0) return {};
  for (int i = 0; i < rows; ++i, --nextRow_) {
    PackRow(image_.row(nextRow_) + area_.left, area_.width, piece_.data() + stride_ * i);
  }
  return {piece_.data(), stride_ * static_cast<std::size_t>(rows)};
}

std::optional<Image> ReadPictureBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPictureHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const std::uint8_t* h = bytes.data();
  const std::uint32_t offset = Get32(h + 10);
  const std::uint32_t headerSize = Get32(h + 14);
  const auto width = static_cast<std::int32_t>(Get32(h + 18));
  const auto rawHeight = static_cast<std::int32_t>(Get32(h + 22));
  const std::uint16_t bits = Get16(h + 28);
  const std::uint32_t compression = Get32(h + 30);
  if (headerSize < 40 || (bits != 24 && bits != 32) || compression != 0) return std::nullopt;
  if (width <= 0 || rawHeight == 0 || rawHeight == std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  const bool bottomUp = rawHeight > 0;
  const std::int32_t height = bottomUp ? rawHeight : -rawHeight;
  const std::size_t bytesPerPixel = bits / 8;
  const std::size_t stride = ((bits * static_cast<std::size_t>(width) + 31) / 32) * 4;
  if (offset > bytes.size() || (bytes.size() - offset) / stride < static_cast<std::size_t>(height)) {
    return std::nullopt;
  }

  Image image(width, height, 0);
  for (std::int32_t row = 0; row < height; ++row) {
    const std::uint8_t* in = h + offset + static_cast<std::size_t>(row) * stride;
    Pixel* out = image.row(bottomUp ? height - 1 - row : row);
    for (std::int32_t x = 0; x < width; ++x, in += bytesPerPixel) out[x] = Rgb(in[2], in[1], in[0]);
  }
  return image;
}

}  // namespace core
