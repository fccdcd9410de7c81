#pragma once
// A pixel's colour as the text the colour key copies.
#include <string>

#include "core/image.h"

namespace core {

enum class ColourForm {
  Hex,      // "#RRGGBB", upper-case digits
  Numbers,  // "R, G, B", each 0 to 255
};

std::wstring ColourText(Pixel colour, ColourForm form);

}  // namespace core
