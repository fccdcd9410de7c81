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

core::Size MeasureLines(HDC dc, const std::vector<std::wstring_view>& lines) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  int widest = 0;
  for (const std::wstring_view line : lines) {
    SIZE extent{};
    if (!line.empty() &&
        GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &extent)) {
      widest = std::max(widest, static_cast<int>(extent.cx));
    }
  }
  return {widest, metrics.tmHeight * static_cast<int>(lines.size())};
}

}  // namespace rt
