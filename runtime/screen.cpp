#include "runtime/screen.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "runtime/handles.h"
#include "runtime/internal.h"

namespace rt {
namespace {

// The screen as the program found it, until it is handed over.
std::optional<core::Image>& StartPicture() {
  static std::optional<core::Image> picture;
  return picture;
}

core::Image TakeSnapshot();

}  // namespace

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void TakeStartSnapshot() { StartPicture() = TakeSnapshot(); }

core::Image ScreenSnapshot() {
  if (std::optional<core::Image>& start = StartPicture()) {
    core::Image picture = std::move(*start);
    start.reset();
    return picture;
  }
  return TakeSnapshot();
}

namespace {

core::Image TakeSnapshot() {
  const int w = ScreenWidth(), h = ScreenHeight();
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

}  // namespace

void SetWindowTransparency(NativeHandle window, int opacity) {
  if (opacity < 0 || opacity > 255) opacity = 255;
  const HWND hwnd = window.value;
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
}

}  // namespace rt
