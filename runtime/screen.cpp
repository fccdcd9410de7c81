#include "runtime/screen.h"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "runtime/failure.h"
#include "runtime/handles.h"
#include "runtime/internal.h"
#include "runtime/window.h"

namespace rt {
namespace {

// The screen as the program found it, until it is handed over.
std::optional<core::Image>& StartPicture() {
  static std::optional<core::Image> picture;
  return picture;
}

core::Rect FromRECT(const RECT& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

struct FoundMonitor {
  HMONITOR handle;
  core::Monitor monitor;
  bool primary;
};

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM found) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(handle, &info)) {
    reinterpret_cast<std::vector<FoundMonitor>*>(found)->push_back(
        {handle, {FromRECT(info.rcMonitor), FromRECT(info.rcWork), core::kBaseDpi},
         (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

// Each monitor's own DPI comes from shcore's GetDpiForMonitor (Windows 8.1 and
// later); without it the window's DPI, from user32's GetDpiForWindow (Windows
// 10 and later), stands for every monitor. Both are looked up, not linked, so
// that the program starts where they are missing. shcore stays loaded for the
// rest of the process, as a linked library would.
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

GetDpiForMonitorCall DpiForMonitorCall() {
  static const GetDpiForMonitorCall call = [] {
    HMODULE shcore = GetModuleHandleW(L"shcore.dll");
    // From the system folder only: never a library of that name planted elsewhere.
    if (!shcore) shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shcore ? reinterpret_cast<GetDpiForMonitorCall>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  return call;
}

GetDpiForWindowCall DpiForWindowCall() {
  static const GetDpiForWindowCall call = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<GetDpiForWindowCall>(
                        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                  : nullptr;
  }();
  return call;
}

int MonitorDpi(HMONITOR monitor, HWND window) {
  if (const GetDpiForMonitorCall call = DpiForMonitorCall()) {
    UINT x = 0, y = 0;
    if (SUCCEEDED(call(monitor, kEffectiveDpi, &x, &y)) && x > 0) return static_cast<int>(x);
  }
  if (const GetDpiForWindowCall call = DpiForWindowCall(); call && window) {
    if (const UINT dpi = call(window); dpi > 0) return static_cast<int>(dpi);
  }
  return core::kBaseDpi;
}

}  // namespace

core::Rect PrimaryScreen() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) {
    return FromRECT(info.rcMonitor);
  }
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int ScreenWidth() { return PrimaryScreen().width; }
int ScreenHeight() { return PrimaryScreen().height; }

core::Screens ReadScreens(const Window& window) {
  const HWND hwnd = window.native().value;
  std::vector<FoundMonitor> found;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&found));
  core::Screens screens;
  for (const FoundMonitor& f : found) {
    core::Monitor m = f.monitor;
    m.dpi = MonitorDpi(f.handle, hwnd);
    screens.monitors.insert(f.primary ? screens.monitors.begin() : screens.monitors.end(), m);
    screens.virtualScreen = core::Union(screens.virtualScreen, m.area);
  }
  if (screens.monitors.empty()) {
    const core::Rect primary = PrimaryScreen();
    screens.monitors.push_back({primary, primary, MonitorDpi(nullptr, hwnd)});
    screens.virtualScreen = primary;
  }
  // The program's windows have no frame: the client area is the whole window.
  const core::PointRecord origin = window.ClientOrigin();
  screens.client = {origin.x, origin.y, window.width(), window.height()};
  return screens;
}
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
