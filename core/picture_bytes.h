#pragma once
// Picture bytes: the one picture format of the program, a complete Windows BMP
// file image, 24 bits per pixel, uncompressed, bottom row first, no colour table.
#include <array>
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

// The picture bytes of the part of `area` inside `image`, handed out in order
// a piece at a time, so that they can be written out without a whole copy of
// them: the header, then about `pieceBytes` of stored rows at a time (at least
// one row). The image must stay as it is while the stream is read.
class PictureByteStream {
 public:
  static constexpr std::size_t kPieceBytes = 256 * 1024;  // stays in the cache

  PictureByteStream(const Image& image, Rect area, std::size_t pieceBytes = kPieceBytes);

  // Of the whole picture; 0 when the area holds no pixels.
  std::size_t size() const { return size_; }
  // The next piece, valid until the next call; empty once all are out.
  std::span<const std::uint8_t> Next();

 private:
  const Image& image_;
  Rect area_;
  std::size_t stride_;
  std::size_t size_ = 0;
  int nextRow_ = 0;
  int rowsPerPiece_ = 1;
  bool headerPending_ = false;
  std::array<std::uint8_t, kPictureHeaderSize> header_{};
  std::vector<std::uint8_t> piece_;
};

// Decodes an uncompressed BMP file image of 24 or 32 bits per pixel, stored
// bottom-up or top-down. Nothing when the bytes are not such a picture.
std::optional<Image> ReadPictureBytes(std::span<const std::uint8_t> bytes);

}  // namespace core
