#include "runtime/text_coverage.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/handles.h"
#include "runtime/internal.h"
#include "runtime/typed_text.h"

namespace rt {
namespace {

// How many columns from the left it takes to hold every covered pixel. A
// glyph may draw past its advance, so the text is drawn on a wider canvas
// and what stays empty right of it is cut off.
int CoveredWidth(const std::vector<std::uint8_t>& coverage, int width, int height) {
  int covered = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = coverage.data() + static_cast<std::size_t>(y) * width;
    for (int x = width - 1; x >= covered; --x) {
      if (row[x]) {
        covered = x + 1;
        break;
      }
    }
  }
  return covered;
}

}  // namespace

core::marks::CoverageMask TextCoverage(std::wstring_view text, int characterHeight) {
  const HFONT font = TypedTextFont(characterHeight);
  MemoryDC dc(CreateCompatibleDC(nullptr));
  if (text.empty() || !font || !dc) return {};
  SelectRestorer selectedFont(dc.get(), font);
  const std::vector<std::wstring_view> lines = TypedLines(text);
  const core::Size laid = MeasureLines(dc.get(), lines);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  // Room for the overhang of a last glyph that draws past its advance.
  const int width = laid.width + metrics.tmMaxCharWidth;
  const int height = laid.height;
  if (laid.width <= 0 || height <= 0) return {};

  BITMAPINFO bmi = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  GdiBitmap canvas(CreateDIBSection(dc.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!canvas || !bits) return {};
  SelectRestorer selectedCanvas(dc.get(), canvas.get());
  const RECT all{0, 0, width, height};
  FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(dc.get(), TRANSPARENT);
  SetBkColor(dc.get(), RGB(0, 0, 0));
  SetTextColor(dc.get(), RGB(255, 255, 255));
  SetTextAlign(dc.get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DrawLine(dc.get(), 0, static_cast<int>(i) * metrics.tmHeight, lines[i]);
  }
  GdiFlush();

  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < coverage.size(); ++i) {
    const std::uint32_t p = pixels[i];
    coverage[i] = std::max({core::RedOf(p), core::GreenOf(p), core::BlueOf(p)});
  }
  const int covered = CoveredWidth(coverage, width, height);
  core::marks::CoverageMask mask{std::max(covered, laid.width), height, {}};
  mask.coverage.reserve(static_cast<std::size_t>(mask.width) * height);
  for (int y = 0; y < height; ++y) {
    const auto row = coverage.begin() + static_cast<std::ptrdiff_t>(y) * width;
    mask.coverage.insert(mask.coverage.end(), row, row + mask.width);
  }
  return mask;
}

}  // namespace rt
