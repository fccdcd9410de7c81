#include "runtime/typed_text.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "runtime/covering_font.h"
#include "runtime/handles.h"

namespace rt {
namespace {

// Faces with Chinese and Latin glyphs, best first: the ones Windows ships,
// then the ones Linux desktops (and so Wine) have. A face with Chinese glyphs
// only would show typed Latin letters in some other face.
constexpr std::wstring_view kChineseFaces[] = {
    L"Microsoft YaHei", L"Microsoft YaHei UI", L"SimSun",           L"WenQuanYi Micro Hei",
    L"WenQuanYi Zen Hei", L"Noto Sans CJK SC",  L"Source Han Sans SC",
};

struct Face {
  std::wstring name;
  bool chinese = false;
};

int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM names) {
  reinterpret_cast<std::set<std::wstring>*>(names)->insert(font->lfFaceName);
  return 1;
}

Face ChooseFace() {
  std::set<std::wstring> installed;
  MemoryDC dc(CreateCompatibleDC(nullptr));
  if (dc) {
    LOGFONTW every{};
    every.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc.get(), &every, AddFamily, reinterpret_cast<LPARAM>(&installed), 0);
  }
  for (const std::wstring_view face : kChineseFaces) {
    if (installed.count(std::wstring(face))) return {std::wstring(face), true};
  }
  LOGFONTW gui{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
  return {gui.lfFaceName, false};
}

const Face& ChosenFace() {
  static const Face face = ChooseFace();
  return face;
}

}  // namespace

std::wstring_view TypedTextFace() { return ChosenFace().name; }

HFONT TypedTextFont(int characterHeight) {
  static std::map<int, GdiFont> fonts;
  GdiFont& font = fonts[characterHeight];
  if (!font) {
    const Face& face = ChosenFace();
    // Grey levels, never the colour fringes of ClearType: the text becomes a
    // mask of one colour, and the field shows it the way the mark will.
    font = CreateFaceFont(face.name, characterHeight,
                          face.chinese ? GB2312_CHARSET : DEFAULT_CHARSET, ANTIALIASED_QUALITY);
  }
  return font.get();
}

std::vector<std::wstring_view> TypedLines(std::wstring_view text) {
  std::vector<std::wstring_view> lines;
  for (;;) {
    const std::size_t end = text.find(L'\n');
    std::wstring_view line = text.substr(0, end);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::wstring_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

int TabSpacing(HDC dc) {
  constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  SIZE extent{};
  GetTextExtentPoint32W(dc, kLetters.data(), static_cast<int>(kLetters.size()), &extent);
  // The average rounded to the nearest pixel.
  const int average = static_cast<int>((extent.cx / 26 + 1) / 2);
  return 8 * std::max(average, 1);
}

namespace {

// Calls `piece(x, text)` for each piece of the line between tabs and
// `tab(from, to)` for the room each tab takes, x, from and to counted from
// the line's start; returns where the line ends.
template <typename Piece, typename Tab>
int LayOutLine(HDC dc, std::wstring_view line, Piece piece, Tab tab) {
  const int spacing = line.find(L'\t') == std::wstring_view::npos ? 0 : TabSpacing(dc);
  int x = 0;
  for (;;) {
    const std::size_t end = line.find(L'\t');
    const std::wstring_view text = line.substr(0, end);
    SIZE extent{};
    if (!text.empty() &&
        GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent)) {
      piece(x, text);
      x += static_cast<int>(extent.cx);
    }
    if (end == std::wstring_view::npos) return x;
    const int stop = (x / spacing + 1) * spacing;  // a tab always moves on, also from a stop
    tab(x, stop);
    x = stop;
    line.remove_prefix(end + 1);
  }
}

}  // namespace

int LineAdvance(HDC dc, std::wstring_view line) {
  return LayOutLine(dc, line, [](int, std::wstring_view) {}, [](int, int) {});
}

void DrawLine(HDC dc, int x, int y, std::wstring_view line) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  LayOutLine(
      dc, line,
      [&](int from, std::wstring_view text) {
        ExtTextOutW(dc, x + from, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()),
                    nullptr);
      },
      // An edit control paints a tab's room in the background colour, over
      // what the glyph before it drew past its advance.
      [&](int from, int to) {
        const RECT room{x + from, y, x + to, y + metrics.tmHeight};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &room, L"", 0, nullptr);
      });
}

core::Size MeasureLines(HDC dc, const std::vector<std::wstring_view>& lines) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int widest = 0;
  for (const std::wstring_view line : lines) widest = std::max(widest, LineAdvance(dc, line));
  return {widest, metrics.tmHeight * static_cast<int>(lines.size())};
}

}  // namespace rt
