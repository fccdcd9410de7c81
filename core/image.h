#pragma once
// Plain pixel buffers and rectangles: the portable ground of every picture the
// program handles. No platform headers here.
#include <cstdint>
#include <vector>

namespace core {

// 0x00RRGGBB: in memory the bytes are blue, green, red, 0, which is exactly a
// row of a 32-bit top-down device-independent bitmap, so buffers go to and from
// the screen without conversion.
using Pixel = std::uint32_t;

constexpr Pixel Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return (Pixel{red} << 16) | (Pixel{green} << 8) | Pixel{blue};
}
constexpr std::uint8_t RedOf(Pixel p) { return static_cast<std::uint8_t>(p >> 16); }
constexpr std::uint8_t GreenOf(Pixel p) { return static_cast<std::uint8_t>(p >> 8); }
constexpr std::uint8_t BlueOf(Pixel p) { return static_cast<std::uint8_t>(p); }

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
};

// The part of r that lies inside bounds; empty when they do not meet.
Rect Intersect(const Rect& r, const Rect& bounds);
// The smallest rectangle holding both; an empty rectangle adds nothing.
Rect Union(const Rect& a, const Rect& b);

// Whether taking a and b together as one rectangle costs no more pixels than
// the two apart: the test for painting two areas as one.
bool WorthJoining(const Rect& a, const Rect& b);

// The parts of `area` that none of `holes` covers, as rectangles that do not
// overlap each other or any hole.
std::vector<Rect> Difference(const Rect& area, const std::vector<Rect>& holes);

// The four bands a pen `penWidth` wide covers when it outlines `r`: it runs
// along the outermost columns and rows, centred on them; a rectangle without
// width or height outlines as a line. Top and bottom edge span the whole
// width; the left and right edge only the rows between them, so that the
// corners are not covered twice. Bands that would repeat one are left out.
std::vector<Rect> PenBands(Rect r, int penWidth);

// Row-major pixels, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;

  Image() = default;
  Image(int w, int h, Pixel fill);

  bool empty() const { return width <= 0 || height <= 0; }
  Rect bounds() const { return {0, 0, width, height}; }
  Pixel* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const Pixel* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  Pixel at(int x, int y) const { return row(y)[x]; }
};

// Copies the part of `area` (in source coordinates) that lies inside both
// images to `to` in the target; pixels outside either image are skipped.
// Returns the target rectangle that was written.
Rect CopyPixels(const Image& source, Rect area, Image& target, int toX, int toY);
void FillPixels(Image& image, Rect area, Pixel colour);

// The part of `area` that lies inside the source, as an image of its own.
// Each pixel is written once: no fill before the copy.
Image CutOutPixels(const Image& source, Rect area);

// An image of `width` x `height` pixels read from 32-bit words, top row first,
// whose fourth byte (left undefined by some screen copies) is cleared.
Image ImageFromWords(const std::uint32_t* words, int width, int height);

}  // namespace core
