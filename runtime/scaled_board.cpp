// A drawing board that shows its kept image scaled to the board, in a frame:
// the pixels are chosen in the core, here they only go to the screen.
#include <windows.h>

#include "core/pin_view.h"
#include "runtime/internal.h"
#include "runtime/units.h"

namespace rt {

void DrawPanel::PaintScaled(void* hdc, core::Rect area) const {
  area = core::Intersect(area, {0, 0, rect_.width, rect_.height});
  // A board zoomed far past the screen is painted only where it can be seen.
  RECT visible{};
  if (GetClipBox(static_cast<HDC>(hdc), &visible) != ERROR) {
    area = core::Intersect(area, {visible.left, visible.top, visible.right - visible.left,
                                  visible.bottom - visible.top});
  }
  if (area.empty()) return;
  const int inset = frame_ ? 1 : 0;
  const core::Size shown{rect_.width - 2 * inset, rect_.height - 2 * inset};
  // Composed off the screen: the frame first, the picture's part over it.
  core::Image canvas(area.width, area.height, frame_.value_or(0));
  const core::Rect inside{area.left - inset, area.top - inset, area.width, area.height};
  if (shown.width > 0 && shown.height > 0) {
    const core::Rect part = core::Intersect(inside, {0, 0, shown.width, shown.height});
    const core::Image scaled = core::ScaleNearest(kept_.image(), shown, part);
    core::CopyPixels(scaled, scaled.bounds(), canvas, part.left - inside.left, part.top - inside.top);
  }
  const BITMAPINFO bmi = TopDownBitmapInfo(canvas.width, canvas.height);
  StretchDIBits(static_cast<HDC>(hdc), area.left, area.top, canvas.width, canvas.height, 0, 0,
                canvas.width, canvas.height, canvas.pixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace rt
