#include "core/picture_bytes.h"

#include <bit>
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
  if constexpr (std::endian::native == std::endian::little) {
    // Four pixels make three whole words: 0x00RRGGBB in memory is B G R 0.
    for (; x + 4 <= width; x += 4, in += 4, out += 12) {
      const std::uint32_t words[3] = {
          (in[0] & 0xFFFFFFu) | in[1] << 24,
          ((in[1] >> 8) & 0xFFFFu) | in[2] << 16,
          ((in[2] >> 16) & 0xFFu) | in[3] << 8,
      };
      std::memcpy(out, words, sizeof(words));
    }
  }
  for (; x < width; ++x, ++in, out += 3) {
    out[0] = BlueOf(*in);
    out[1] = GreenOf(*in);
    out[2] = RedOf(*in);
  }
}

}  // namespace

PictureBytes MakePictureBytes(const Image& image) { return MakePictureBytes(image, image.bounds()); }

PictureBytes MakePictureBytes(const Image& image, Rect area) {
  area = Intersect(area, image.bounds());
  if (area.empty()) return {};
  const std::size_t stride = RowStride(area.width);
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(area.height);
  std::uint8_t h[kPictureHeaderSize] = {};
  h[0] = 'B';
  h[1] = 'M';
  Put32(h + 2, static_cast<std::uint32_t>(kPictureHeaderSize + pixelBytes));
  Put32(h + 10, kPictureHeaderSize);
  Put32(h + 14, 40);
  Put32(h + 18, static_cast<std::uint32_t>(area.width));
  Put32(h + 22, static_cast<std::uint32_t>(area.height));
  Put16(h + 26, 1);
  Put16(h + 28, 24);
  Put32(h + 34, static_cast<std::uint32_t>(pixelBytes));

  // Each row is made in a small buffer that stays in the cache and appended to
  // reserved room, so every byte of the result is written once: a sized vector
  // would be zero-filled first, a whole frame of extra writes.
  PictureBytes bytes;
  bytes.reserve(kPictureHeaderSize + pixelBytes);
  bytes.insert(bytes.end(), h, h + kPictureHeaderSize);
  std::vector<std::uint8_t> row(stride, 0);  // the filling at the end stays zero
  for (int y = area.bottom() - 1; y >= area.top; --y) {
    PackRow(image.row(y) + area.left, area.width, row.data());
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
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
