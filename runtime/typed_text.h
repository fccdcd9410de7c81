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

// A tab takes a line on to the next tab stop, counted from the line's start.
// The stops are those an edit control sets when it is given none: every eight
// average characters of the font selected into `dc`, the average taken over
// the Latin letters.
int TabSpacing(HDC dc);

// How far the line reaches in the font selected into `dc`, tabs included.
int LineAdvance(HDC dc, std::wstring_view line);

// Draws the line in the font selected into `dc`, its start at (x, y) and each
// tab's next character at the tab stop, where an edit control showing the
// line from x puts it. The room a tab takes is filled with the background
// colour of `dc`, as the control fills it.
void DrawLine(HDC dc, int x, int y, std::wstring_view line);

// The size the lines take in the font selected into `dc`: the widest line's
// advance, and one line height (the font's cell height) per line.
core::Size MeasureLines(HDC dc, const std::vector<std::wstring_view>& lines);

}  // namespace rt
