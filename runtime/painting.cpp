// Pixels on their way to the screen: colours, artwork and the kept images' bitmaps.
#include <windows.h>

#include <iterator>

#include "core/picture_bytes.h"
#include "runtime/internal.h"

namespace rt {

namespace {
// In the order of Pointer.
const wchar_t* const kSystemPointers[] = {IDC_ARROW,  IDC_CROSS,    IDC_SIZEALL,  IDC_SIZEWE,
                                          IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENESW, IDC_IBEAM};
// Ties the table to the enumeration: with IBeam as the last setting, at value 7, eight entries are
// needed. Only the count is compared, so a reordered Pointer would still pass and pick wrong
// cursors.
static_assert(std::size(kSystemPointers) == static_cast<std::size_t>(Pointer::IBeam) + 1,
              "one system pointer per pointer setting");
}  // namespace

HCURSOR SystemPointer(Pointer pointer) {
  // A null module selects the system's predefined cursors; these are shared and must not be
  // destroyed.
  return LoadCursorW(nullptr, kSystemPointers[static_cast<int>(pointer)]);
}

core::Pixel ToPixel(COLORREF c) { return core::Rgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

core::Pixel Resolve(const Colour& colour) {
  // Any alternative other than a pixel means the button face colour, read at each call and so
  // following the system's setting.
  if (const auto* p = std::get_if<core::Pixel>(&colour)) return *p;
  return ToPixel(GetSysColor(COLOR_BTNFACE));
}

std::optional<core::Image> LoadArtwork(ArtworkId id, bool& missing) {
  if (id == kNoArtwork) return std::nullopt;
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
  const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  std::optional<core::Image> picture;
  if (data) {
    picture = core::ReadPictureBytes(
        {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)});
  }
  // Set but never cleared, so one flag can gather the result of several loads.
  if (!picture) missing = true;
  return picture;
}

BITMAPINFO TopDownBitmapInfo(int width, int rows) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = width;
  // A negative height tells GDI that the first row in memory is the top one.
  bmi.bmiHeader.biHeight = -rows;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

void PaintImage(HDC dc, const core::Image& image, core::Rect area) {
  // Clipping first keeps image.row(area.top) inside the pixels.
  area = core::Intersect(area, image.bounds());
  if (area.empty()) return;
  // A top-down bitmap that starts at the area's first row: no bottom-up
  // arithmetic for partial updates.
  const BITMAPINFO bmi = TopDownBitmapInfo(image.width, area.height);
  // For rows 40 to 49 the bits start at row 40, so the source y is 0; the source x stays area.left
  // because rows keep their full width.
  StretchDIBits(dc, area.left, area.top, area.width, area.height, area.left, 0, area.width,
                area.height, image.row(area.top), &bmi, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace rt
