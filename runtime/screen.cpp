#include "runtime/screen.h"

#include <windows.h>

#include <memory>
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

// The picture handed over for the first frame, whose fourth bytes are still
// to be cleared: the screen ignores them, and clearing them is a pass over
// the whole picture that the first frame need not wait for.
struct Unfinished {
  std::weak_ptr<void> keeper;
  core::Pixel* first = nullptr;
  std::size_t count = 0;
};
Unfinished unfinished;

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
  if (BuildingFirstFrame() && picture.keeper()) {
    unfinished = {picture.keeper(), picture.data(), picture.size()};
  } else {
    core::ClearFourthBytes(picture.data(), picture.size());
  }
  return picture;
}

void FinishStartPicture() {
  if (const std::shared_ptr<void> alive = unfinished.keeper.lock()) {
    core::ClearFourthBytes(unfinished.first, unfinished.count);
  }
  unfinished = {};
}

void SetWindowTransparency(NativeHandle window, int opacity) {
  if (opacity < 0 || opacity > 255) opacity = 255;
  const HWND hwnd = window.value;
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
}

}  // namespace rt
