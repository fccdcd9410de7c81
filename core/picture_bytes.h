#pragma once
// Picture bytes: the one picture format of the program, a complete Windows BMP
// file image, 24 bits per pixel, uncompressed, bottom row first, no colour table.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/image.h"

namespace core {

using PictureBytes = std::vector<std::uint8_t>;

constexpr std::size_t kPictureHeaderSize = 54;  // file header 14 + info header 40

// Bytes of one stored row: 3 per pixel, filled with zeros up to a multiple of 4.
constexpr std::size_t RowStride(int width) {
  return ((24 * static_cast<std::size_t>(width) + 31) / 32) * 4;
}

// The picture bytes of the whole image; empty for an image without pixels.
PictureBytes MakePictureBytes(const Image& image);
// The same for the part of `area` that lies inside the image.
PictureBytes MakePictureBytes(const Image& image, Rect area);

// Decodes an uncompressed BMP file image of 24 or 32 bits per pixel, stored
// bottom-up or top-down. Nothing when the bytes are not such a picture.
std::optional<Image> ReadPictureBytes(std::span<const std::uint8_t> bytes);

}  // namespace core
