#pragma once
// The font a text is drawn with: the one asked for when the face the system
// picks for it has a glyph for every character, else another installed face
// of the same height that has them all.
#include <string_view>

#include "runtime/handles.h"
#include "runtime/templates.h"

namespace rt {

// Keeps the asked-for font when no installed face covers the whole text.
GdiFont CreateCoveringFont(const TransLabelSettings& asked, std::wstring_view text);

}  // namespace rt
