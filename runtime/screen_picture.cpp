// Taking the picture of the primary screen. Alone in its file so that a test
// build of the program can link a picture source that fails instead.
#include <windows.h>

#include <memory>

#include "runtime/handles.h"
#include "runtime/internal.h"

namespace rt {

core::Image TakeScreenPicture() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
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
  // The picture stays in the section it was copied into, which lives as long
  // as the image does: a copy of it would cost as much as the blit.
  const HBITMAP owned = section.release();
  const std::shared_ptr<void> keeper(owned, [](void* bitmap) {
    DeleteObject(static_cast<HBITMAP>(bitmap));
  });
  // Its fourth bytes are left as the copy left them: see ScreenSnapshot.
  return core::Image::InKeptMemory(keeper, static_cast<core::Pixel*>(bits), w, h);
}

}  // namespace rt
