// The capture window's created and about-to-be-destroyed handlers: cover the
// screen with its frozen picture, and hold Ctrl+C while the capture lasts.
#include "capture/capture_window.h"
#include "shell/globals.h"

namespace {
constexpr int kKeyC = 0x43;
}  // namespace

void CaptureWindowCreated() {
  rt::Window& window = CaptureWindow();
  window.SetWidth(rt::ScreenWidth());
  window.SetHeight(rt::ScreenHeight());
  window.SetTop(0);
  window.SetLeft(0);

  画板().SetWidth(window.width());
  画板().SetHeight(window.height());
  画板().SetLeft(0);
  画板().SetTop(0);

  画板1().SetVisible(false);
  画板1().SetWidth(window.width());
  画板1().SetHeight(window.height());
  画板1().SetLeft(0);
  画板1().SetTop(0);

  globals::draggingFlag = 0;

  画板().TakeBackgroundPicture(rt::ScreenSnapshot());

  图片框().SetVisible(false);

  const rt::NativeHandle windowHandle = window.native();
  const rt::NativeHandle targetHandle = 标签1().native();
  globals::copyHotkeyId = rt::RegisterFeedbackHotkey(windowHandle, targetHandle, rt::kCtrl, kKeyC);
}

void ReleaseCopyHotkey() {
  if (globals::copyHotkeyId == 0) return;
  rt::UnregisterFeedbackHotkey(CaptureWindow().native(), globals::copyHotkeyId);
  globals::copyHotkeyId = 0;
}

void CaptureWindowDestroying() { ReleaseCopyHotkey(); }
