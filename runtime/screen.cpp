#include "runtime/screen.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "runtime/failure.h"
#include "runtime/handles.h"
#include "runtime/internal.h"

namespace rt {
namespace {

// The screen as the program found it, until it is handed over.
std::optional<core::Image>& StartPicture() {
  static std::optional<core::Image> picture;
  return picture;
}

}  // namespace

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }
int DragDistanceX() { return GetSystemMetrics(SM_CXDRAG); }
int DragDistanceY() { return GetSystemMetrics(SM_CYDRAG); }

void TakeStartSnapshot() { StartPicture() = TakeScreenPicture(); }

core::Image ScreenSnapshot() {
  std::optional<core::Image>& start = StartPicture();
  core::Image picture = start ? std::move(*start) : TakeScreenPicture();
  start.reset();
  // Never a plain board in its place: the user would select and save
  // button-face grey as if it were the screen.
  if (picture.empty()) FailRuntime(Failure::Snapshot);
  return picture;
}

void SetWindowTransparency(NativeHandle window, int opacity) {
  if (opacity < 0 || opacity > 255) opacity = 255;
  const HWND hwnd = window.value;
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
}

}  // namespace rt
