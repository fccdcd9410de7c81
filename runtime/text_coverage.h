#pragma once
// Typed text turned into the shape a text mark is drawn from.
#include <string_view>

#include "core/marks/mark.h"

namespace rt {

// The text laid out as a text field of this character height shows it (the
// same font, lines broken at "\n" and "\r\n" only, tabs to the field's tab
// stops), as grey-level coverage.
// The mask's top-left pixel is the field's text origin (TextField::TextOrigin),
// so placed there the mark covers the typed text exactly. It is one line
// height per line high and as wide as the widest line draws; an empty text,
// or one the system cannot draw, gives an empty mask.
core::marks::CoverageMask TextCoverage(std::wstring_view text, int characterHeight);

}  // namespace rt
