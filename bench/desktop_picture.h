#pragma once
// A picture for the benchmarks that compress: like a screen at work, not a
// pattern that a PNG filter predicts exactly.
#include <algorithm>
#include <cstdint>

#include "core/image.h"

namespace bench {

// Like a working desktop: a gradient wallpaper, windows of flat colour full
// of lines of text (small glyphs of random strokes), and a photograph (smooth
// shades with grain) over a quarter of the screen.
inline core::Image Desktop(int w, int h) {
  core::Image image(w, h, 0);
  std::uint32_t state = 7;
  const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.row(y)[x] = core::Rgb(static_cast<std::uint8_t>(40 + 60 * y / h),
                                  static_cast<std::uint8_t>(90 + 80 * y / h),
                                  static_cast<std::uint8_t>(160 + 60 * x / w));
    }
  }
  const auto fill = [&](int left, int top, int width, int height, core::Pixel colour) {
    for (int y = std::max(0, top); y < std::min(h, top + height); ++y) {
      for (int x = std::max(0, left); x < std::min(w, left + width); ++x) image.row(y)[x] = colour;
    }
  };
  // Three windows of text, a title bar each.
  const int windows[][4] = {{w / 20, h / 12, w / 2, h * 2 / 3},
                            {w * 2 / 5, h / 3, w / 2, h / 2},
                            {w / 8, h * 3 / 5, w / 3, h / 3}};
  for (const auto& r : windows) {
    fill(r[0], r[1], r[2], r[3], core::Rgb(255, 255, 255));
    fill(r[0], r[1], r[2], 30, core::Rgb(32, 96, 192));
    for (int line = r[1] + 40; line + 14 < r[1] + r[3]; line += 18) {
      for (int cell = r[0] + 8; cell + 7 < r[0] + r[2] - 8; cell += 8) {
        if (next() % 7 == 0) continue;  // a space
        for (int gy = 2; gy < 12; ++gy) {
          for (int gx = 1; gx < 6; ++gx) {
            if (next() % 10 < 3) fill(cell + gx, line + gy, 1, 1, core::Rgb(20, 20, 20));
          }
        }
      }
    }
  }
  // A photograph in the last window's place to the right.
  for (int y = h / 2; y < h; ++y) {
    for (int x = w / 2; x < w; ++x) {
      const int grain = static_cast<int>(next() % 9) - 4;
      const int r = 120 + ((x * 3 + y) >> 4) % 100 + grain;
      const int g = 80 + ((x + y * 2) >> 5) % 120 + grain;
      const int b = 60 + ((x ^ y) >> 6) % 90 + grain;
      image.row(y)[x] = core::Rgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                  static_cast<std::uint8_t>(b));
    }
  }
  return image;
}

}  // namespace bench
