#pragma once
// The capture window: the start window, covering the screen with the frozen
// picture. Its template, which binds the handlers of the selection and the
// commands, sits above them beside the program entry.
#include "runtime/runtime.h"

extern const rt::WindowTemplate kCaptureWindow;

// One capture at a time: the name its process holds while the capture is on,
// and the mark of its window, which a second start brings to the front.
inline constexpr wchar_t kOneCapture[] = L"capture.frozen-screen";

// The settings of its save dialog, 通用对话框.
inline constexpr rt::CommonDlgSettings kSaveDialog{
    .title = L"",
    .filter = L"JPG文件|*.jpg|BMP文件|*.bmp|PNG文件|*.png",
    .initialFilter = 1,
    .defaultExtension = L"jpg",
    .askBeforeOverwriting = true,
    .folderMustExist = true,
    .keepCurrentFolder = true,
};

// The capture window and its units, by their template names: the window
// itself as it was kept when it was built, from its created handler until its
// about-to-be-destroyed handler. Reaching it outside that time is a runtime
// failure.
rt::Window& CaptureWindow();
// The same, or nothing outside that time.
rt::Window* CaptureWindowIfLoaded();
rt::Label& 标签1();
rt::PicBox& 图片框();
rt::CommonDlg& 通用对话框();
rt::DrawPanel& 画板_副();
rt::DrawPanel& 画板1();
rt::DrawPanel& 画板();

// The screen the capture covers, in the client pixels of its window (both
// boards have the window's size).
core::Rect CapturedScreen();
// The monitors under the capture, their DPI and where its client area lies on
// them: what every aid is placed and scaled with. Read from the system when
// first asked for (the created handler asks, before the window is shown) and
// again only for another window or when the window has moved.
const core::Screens& CapturedScreens();

// Handlers of the window itself: they keep the window, and let it go.
void CaptureWindowCreated(const rt::EventSource& source);
void CaptureWindowDestroying(const rt::EventSource& source);

// Keeps `window` as the capture window, or none (nullptr).
void KeepCaptureWindow(rt::Window* window);
