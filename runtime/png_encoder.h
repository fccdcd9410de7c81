#pragma once
// PNG file images of pictures, made by the system's own encoder.
#include <cstdint>
#include <vector>

#include "core/image.h"

struct HWND__;

namespace rt {

// The pixels of `area` (the part that lies inside `image`) as a complete PNG
// file image: 8 bits a channel, red, green and blue, no alpha, compressed
// without loss by the Windows Imaging Component; the same pixels come out of
// any PNG reader. `dpi`, when not 0, is stored as the picture's resolution.
// Empty when the area holds no pixels or the encoder fails.
std::vector<std::uint8_t> PngBytes(const core::Image& image, core::Rect area, unsigned dpi = 0);

// The dots per inch of the screen that `window` is on (the primary screen's
// when there is no window): 96 at 100 %.
unsigned ScreenDpi(HWND__* window);

}  // namespace rt
