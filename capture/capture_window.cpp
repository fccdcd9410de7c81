/*
 * Gives the rest of the program one way to reach the capture window and its units.
 * KeepCaptureWindow stores the pointer, and every accessor goes through CaptureWindow, so the
 * window must be kept before any is called. CapturedScreens builds on that to cache the monitor
 * data, which LayOutToolBar uses to choose how many rows the buttons take.
 */
#include "capture/capture_window.h"

#include "capture/tool_bar.h"
#include "core/tool_bar_layout.h"

namespace {

// Borrowed, not owned: nothing here deletes the window, so it must be reset to nullptr before the
// window goes.
rt::Window* captureWindow = nullptr;

}  // namespace

void KeepCaptureWindow(rt::Window* window) { captureWindow = window; }
rt::Window* CaptureWindowIfLoaded() { return captureWindow; }

rt::Window& CaptureWindow() {
  if (!captureWindow) rt::FailRuntime(rt::Failure::UnitAccess);
  return *captureWindow;
}
rt::Label& 标签1() { return CaptureWindow().Get<rt::Label>(L"标签1"); }
rt::PicBox& 图片框() { return CaptureWindow().Get<rt::PicBox>(L"图片框"); }
rt::CommonDlg& 通用对话框() { return CaptureWindow().Get<rt::CommonDlg>(L"通用对话框"); }
rt::DrawPanel& 画板_副() { return CaptureWindow().Get<rt::DrawPanel>(L"画板_副"); }
rt::DrawPanel& 画板1() { return CaptureWindow().Get<rt::DrawPanel>(L"画板1"); }
rt::DrawPanel& 画板() { return CaptureWindow().Get<rt::DrawPanel>(L"画板"); }

core::Rect CapturedScreen() { return {0, 0, 画板().width(), 画板().height()}; }

const core::Screens& CapturedScreens() {
  static core::Screens screens;
  static rt::NativeHandle readFor;
  const rt::Window& window = CaptureWindow();
  const core::PointRecord origin = window.ClientOrigin();
  const core::Rect client{origin.x, origin.y, window.width(), window.height()};
  // A new handle, or a client area moved or resized, makes the cached data stale. The refill is in
  // place, so references returned earlier see the new values.
  if (window.native().value != readFor.value || !(client == screens.client)) {
    screens = rt::ReadScreens(window);
    readFor = window.native();
  }
  return screens;
}

rt::PicBox& 图片框_工具() { return CaptureWindow().Get<rt::PicBox>(L"图片框_工具"); }
rt::TextField& 文本框() { return CaptureWindow().Get<rt::TextField>(L"文本框"); }
rt::PicBtn& ToolBarButton(std::wstring_view name) { return CaptureWindow().Get<rt::PicBtn>(name); }

// Cells are numbered by walking the name lists, so a length that differs from the layout's
// constant must stop the build.
static_assert(core::kToolBarTools == kToolButtons.size());
static_assert(core::kToolBarSwatches == kSwatchButtons.size());
static_assert(core::kToolBarWidths == kWidthButtons.size());

void LayOutToolBar() {
  const int rows = core::ToolBarRows(CapturedScreens(), {图片框().width(), 图片框().height()});
  // The template lays the buttons out in one row already: under Wine every
  // move of a unit's window before the first frame costs time at large screens.
  if (rows == 1) return;
  const core::Size size = core::ToolBarSize(rows);
  图片框_工具().SetWidth(size.width);
  图片框_工具().SetHeight(size.height);
  // Shared by all the loops: tools take cells from 0, then swatches, then widths, and the pin
  // comes last.
  int index = 0;
  const auto place = [&](std::wstring_view name) {
    const core::Rect cell = core::ToolBarCell(index++, rows);
    ToolBarButton(name).SetLeft(cell.left);
    ToolBarButton(name).SetTop(cell.top);
  };
  for (const std::wstring_view name : kToolButtons) place(name);
  for (const std::wstring_view name : kSwatchButtons) place(name);
  for (const std::wstring_view name : kWidthButtons) place(name);
  place(kPinButton);
}
