#include "capture/capture_window.h"

rt::Window& CaptureWindow() { return rt::LoadedWindow(kCaptureWindow); }
rt::Label& 标签1() { return CaptureWindow().Get<rt::Label>(L"标签1"); }
rt::PicBox& 图片框() { return CaptureWindow().Get<rt::PicBox>(L"图片框"); }
rt::CommonDlg& 通用对话框() { return CaptureWindow().Get<rt::CommonDlg>(L"通用对话框"); }
rt::DrawPanel& 画板_副() { return CaptureWindow().Get<rt::DrawPanel>(L"画板_副"); }
rt::DrawPanel& 画板1() { return CaptureWindow().Get<rt::DrawPanel>(L"画板1"); }
rt::DrawPanel& 画板() { return CaptureWindow().Get<rt::DrawPanel>(L"画板"); }

core::Rect CapturedScreen() { return {0, 0, 画板().width(), 画板().height()}; }
