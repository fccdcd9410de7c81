#pragma once
// A small built-in bitmap face for the aids' figures: digits, the hexadecimal
// letters, "#", ",", "×" and the space. Built in rather than taken from the
// system so that the text is the same pixels on every system, in every test
// and at every drag step, without a font lookup.
#include <string_view>

#include "core/image.h"

namespace core {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Pixels from the first glyph's left column to the last glyph's right column.
int TextWidth(std::wstring_view text);

// Draws the text in `ink` with its top-left corner at (x, y). A character the
// face lacks is left blank; pixels outside the image are skipped.
void PrintText(Image& image, int x, int y, std::wstring_view text, Pixel ink);

}  // namespace core
