#pragma once
// How typed text looks: the one font it is shown in while it is typed and
// shaped in once it is ended, and the lines it is laid out in. The text field
// and the text's coverage mask both use this, so the mark is drawn exactly
// where, and as, the text was shown.
#include <windows.h>

#include <string_view>
#include <vector>

#include "core/image.h"

namespace rt {

// The font of typed text at this character height (pixels), made once per
// height and kept until the program ends; null when the system makes none.
// Its face has Chinese glyphs wherever an installed face has them.
HFONT TypedTextFont(int characterHeight);

// The face TypedTextFont uses, chosen once from the installed faces.
std::wstring_view TypedTextFace();

// The lines the text shows in: it breaks at "\n" and "\r\n" only.
std::vector<std::wstring_view> TypedLines(std::wstring_view text);

// The size the lines take in the font selected into `dc`: the widest line's
// advance, and one line height (the font's cell height) per line.
core::Size MeasureLines(HDC dc, const std::vector<std::wstring_view>& lines);

}  // namespace rt
