#pragma once
// The font a text is drawn with: the one asked for when the face the system
// picks for it has a glyph for every character, else another installed face
// of the same height that has them all.
#include <string_view>

#include "runtime/handles.h"
#include "runtime/templates.h"

namespace rt {

// The plain font of this face: upright, of normal weight, with a character
// height (the cell less its internal leading) of `characterHeight` pixels,
// drawn at `quality` (DEFAULT_QUALITY, ANTIALIASED_QUALITY, ...). Every font
// the program makes is made here.
GdiFont CreateFaceFont(std::wstring_view face, int characterHeight, BYTE charset, BYTE quality);

// Keeps the asked-for font when no installed face covers the whole text.
GdiFont CreateCoveringFont(const TransLabelSettings& asked, std::wstring_view text);

}  // namespace rt
