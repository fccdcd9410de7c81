#include "core/marks/mosaic.h"

#include <algorithm>
#include <cstdint>

#include "core/marks/mark_shapes.h"

namespace core::marks {
namespace {

Pixel AverageOf(const Image& frozen, Rect block) {
  // Red and blue of a row summed side by side in one word, each in 16 bits:
  // a block's row is at most the mosaic side (16) wide, far below the 257
  // pixels that could carry blue into red.
  std::uint64_t redBlue = 0, green = 0;
  for (int y = block.top; y < block.bottom(); ++y) {
    const Pixel* row = frozen.row(y);
    std::uint32_t rowRedBlue = 0, rowGreen = 0;
    for (int x = block.left; x < block.right(); ++x) {
      rowRedBlue += row[x] & 0x00FF00FFu;
      rowGreen += (row[x] >> 8) & 0xFFu;
    }
    redBlue += (rowRedBlue & 0xFFFFu) | (static_cast<std::uint64_t>(rowRedBlue >> 16) << 32);
    green += rowGreen;
  }
  const std::uint64_t red = redBlue >> 32, blue = redBlue & 0xFFFFFFFFu;
  const std::uint64_t n = static_cast<std::uint64_t>(block.width) * block.height;
  const auto rounded = [n](std::uint64_t sum) { return static_cast<std::uint8_t>((2 * sum + n) / (2 * n)); };
  return Rgb(rounded(red), rounded(green), rounded(blue));
}

}  // namespace

void PaintMosaic(Image& target, const Image& frozen, const Mark& mark, Rect region) {
  const Rect box = shapes::BoxOf(mark);
  const Rect shown = Intersect(Intersect(box, frozen.bounds()), region);
  if (shown.empty()) return;
  const int side = MeasuresOf(mark.width).mosaicBlock;
  // The right edge is exclusive, hence the 1 taken off: 16 columns with a side of 8 end in block
  // 1, not 2.
  const int firstColumn = (shown.left - box.left) / side, lastColumn = (shown.right() - 1 - box.left) / side;
  const int firstRow = (shown.top - box.top) / side, lastRow = (shown.bottom() - 1 - box.top) / side;
  for (int j = firstRow; j <= lastRow; ++j) {
    for (int i = firstColumn; i <= lastColumn; ++i) {
      const Rect whole{box.left + i * side, box.top + j * side, side, side};
      // Blocks at the edge average only what is left of them; since each meets the shown part,
      // none is empty and the divisor is above 0.
      const Rect block = Intersect(Intersect(whole, box), frozen.bounds());
      const Pixel average = AverageOf(frozen, block);
      const Rect part = Intersect(block, shown);
      for (int y = part.top; y < part.bottom(); ++y) {
        std::fill_n(target.row(y) + part.left, part.width, average);
      }
    }
  }
}

}  // namespace core::marks
