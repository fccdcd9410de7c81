#include "capture/capture_window.h"

#include "capture/tool_bar.h"

rt::Window& CaptureWindow() { return rt::LoadedWindow(kCaptureWindow); }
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
  static core::Size readAt;
  const rt::NativeHandle window = CaptureWindow().native();
  const core::Size size{CaptureWindow().width(), CaptureWindow().height()};
  if (window.value != readFor.value || size.width != readAt.width || size.height != readAt.height) {
    screens = rt::ReadScreens(window);
    readFor = window, readAt = size;
  }
  return screens;
}

rt::PicBox& 图片框_工具() { return CaptureWindow().Get<rt::PicBox>(L"图片框_工具"); }
rt::TextField& 文本框() { return CaptureWindow().Get<rt::TextField>(L"文本框"); }
rt::PicBtn& ToolBarButton(std::wstring_view name) { return CaptureWindow().Get<rt::PicBtn>(name); }
