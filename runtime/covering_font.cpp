#include "runtime/covering_font.h"

#include <algorithm>
#include <string>
#include <vector>

namespace rt {
namespace {

struct Face {
  std::wstring name;
  BYTE charset;
};

// Asks the face the system actually selected for the font, not the name it
// was asked by: a missing face is mapped to some other one, which may lack
// glyphs (Latin letters, say) that the asked-for face would have had.
bool Covers(HDC dc, HFONT font, std::wstring_view text) {
  if (text.empty()) return true;
  SelectRestorer selected(dc, font);
  std::vector<WORD> glyphs(text.size());
  if (GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= L' ' && glyphs[i] == 0xFFFF) return false;
  }
  return true;
}

int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM list) {
  auto& faces = *reinterpret_cast<std::vector<Face>*>(list);
  // Bitmap faces come in fixed sizes only, and '@' faces write vertically.
  if ((type & RASTER_FONTTYPE) || font->lfFaceName[0] == L'@') return 1;
  const std::wstring name = font->lfFaceName;
  const bool known = std::any_of(faces.begin(), faces.end(),
                                 [&](const Face& f) { return f.name == name; });
  if (!known) faces.push_back({name, font->lfCharSet});
  return 1;
}

// The installed faces of the character set first, then every other face.
std::vector<Face> InstalledFaces(HDC dc, BYTE charset) {
  std::vector<Face> faces;
  for (const BYTE set : {charset, static_cast<BYTE>(DEFAULT_CHARSET)}) {
    LOGFONTW wanted{};
    wanted.lfCharSet = set;
    EnumFontFamiliesExW(dc, &wanted, AddFace, reinterpret_cast<LPARAM>(&faces), 0);
  }
  return faces;
}

}  // namespace

GdiFont CreateFaceFont(std::wstring_view face, int characterHeight, BYTE charset, BYTE quality) {
  LOGFONTW lf{};
  lf.lfHeight = -characterHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  face.copy(lf.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  return GdiFont(CreateFontIndirectW(&lf));
}

GdiFont CreateCoveringFont(const TransLabelSettings& asked, std::wstring_view text) {
  const BYTE charset = static_cast<BYTE>(asked.charset);
  GdiFont font = CreateFaceFont(asked.font, asked.characterHeight, charset, DEFAULT_QUALITY);
  MemoryDC dc(CreateCompatibleDC(nullptr));
  if (!font || !dc || Covers(dc.get(), font.get(), text)) return font;
  for (const Face& face : InstalledFaces(dc.get(), charset)) {
    GdiFont other = CreateFaceFont(face.name, asked.characterHeight, face.charset, DEFAULT_QUALITY);
    if (other && Covers(dc.get(), other.get(), text)) return other;
  }
  return font;
}

}  // namespace rt
