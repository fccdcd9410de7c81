// A drawing board's overlay: pixels over the kept image on the screen only.
#include <windows.h>

#include <utility>
#include <vector>

#include "core/repaint_order.h"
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
  std::vector<core::Rect> waiting = std::exchange(deferred_, {});
  if (!hwnd_ || !IsWindowVisible(hwnd_)) return;
  WindowDC dc(hwnd_);
  if (!dc) return;
  // Far from the new aids, old ones go at the next idle moment: the new ones
  // reach the screen without a copy of the screen's whole span. What waited
  // since the last change waits no longer.
  core::RepaintOrder order = core::OrderRepaints(core::RepaintAreas(old, overlay_), overlay_);
  for (const core::Rect& area : waiting) PaintShown(dc.get(), area);
  for (const core::Rect& area : order.now) PaintShown(dc.get(), area);
  deferred_ = std::move(order.later);
}

bool DrawPanel::PaintDeferred() {
  if (deferred_.empty()) return false;
  // One area at a time, each put on the screen by itself before the next:
  // the outline along the screen's edges goes as four thin bands, never as
  // the rectangle that holds them all.
  const core::Rect area = deferred_.back();
  deferred_.pop_back();
  if (!hwnd_ || !IsWindowVisible(hwnd_)) {
    deferred_.clear();
    return false;
  }
  WindowDC dc(hwnd_);
  if (dc) PaintShown(dc.get(), area);
  return true;
}

}  // namespace rt
