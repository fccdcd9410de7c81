// A drawing board's overlay: pixels over the kept image on the screen only.
#include <windows.h>

#include "runtime/handles.h"
#include "runtime/internal.h"
#include "runtime/units.h"

namespace rt {

void DrawPanel::PaintShown(void* hdc, core::Rect area) const {
  const HDC dc = static_cast<HDC>(hdc);
  const core::Image& kept = kept_.image();
  const core::PaintSplit split = core::SplitForPainting(overlay_, area, kept.bounds());
  for (const core::Rect& band : split.plain) PaintImage(dc, kept, band);
  // Composed off the screen first, so that the kept pixels under an aid never show.
  for (const core::Rect& part : split.composed) {
    const core::Image shown = core::Composite(kept, overlay_, part);
    const BITMAPINFO bmi = TopDownBitmapInfo(shown.width, shown.height);
    StretchDIBits(dc, part.left, part.top, shown.width, shown.height, 0, 0, shown.width,
                  shown.height, shown.pixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
  }
}

void DrawPanel::SetOverlay(std::vector<core::OverlayItem> items) {
  std::vector<core::OverlayItem> old = std::exchange(overlay_, std::move(items));
  if (!hwnd_ || !IsWindowVisible(hwnd_)) return;
  WindowDC dc(hwnd_);
  if (!dc) return;
  for (const core::Rect& area : core::RepaintAreas(old, overlay_)) PaintShown(dc.get(), area);
}

}  // namespace rt
