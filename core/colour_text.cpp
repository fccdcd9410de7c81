/*
 * Writes a pixel's red, green and blue, in that order, as hexadecimal digits or decimal numbers.
 */
#include "core/colour_text.h"

namespace core {

std::wstring ColourText(Pixel colour, ColourForm form) {
  const int channels[] = {RedOf(colour), GreenOf(colour), BlueOf(colour)};
  std::wstring text;
  if (form == ColourForm::Hex) {
    constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    text = L"#";
    for (const int c : channels) {
      // High four bits first: 176 gives B, then 0.
      text += kDigits[c >> 4];
      text += kDigits[c & 15];
    }
    return text;
  }
  for (const int c : channels) {
    if (!text.empty()) text += L", ";
    text += std::to_wstring(c);
  }
  return text;
}

}  // namespace core
