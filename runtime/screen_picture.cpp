// Taking the picture of the primary screen. Alone in its file so that a test
// build of the program can link a picture source that fails instead.
#include <windows.h>

#include "runtime/handles.h"
#include "runtime/internal.h"
#include "runtime/screen.h"

namespace rt {

core::Image TakeScreenPicture() {
  const core::Rect primary = PrimaryScreen();
  const int w = primary.width, h = primary.height;
  if (w <= 0 || h <= 0) return {};
  WindowDC screen(nullptr);
  MemoryDC dc(CreateCompatibleDC(screen.get()));
  if (!screen || !dc) return {};
  const BITMAPINFO bmi = TopDownBitmapInfo(w, h);
  void* bits = nullptr;
  GdiBitmap section(CreateDIBSection(screen.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || !bits) return {};
  {
    SelectRestorer selected(dc.get(), section.get());
    // A plain source copy: no CAPTUREBLT, and the pointer is never part of a blit.
    if (!BitBlt(dc.get(), 0, 0, w, h, screen.get(), 0, 0, SRCCOPY)) return {};
  }
  GdiFlush();
  return core::ImageFromWords(static_cast<const std::uint32_t*>(bits), w, h);
}

}  // namespace rt
