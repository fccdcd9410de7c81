// The capture window's created and about-to-be-destroyed handlers: cover the
// screen with its frozen picture, and hold Ctrl+C while the capture lasts.
#include "capture/capture_window.h"
#include "capture/copy_hotkey.h"
#include "capture/tool_bar.h"
#include "globals/globals.h"

void CaptureWindowCreated(const rt::EventSource& source) {
  KeepCaptureWindow(&source.window);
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
  LayOutToolBar();

  RegisterCopyHotkey();
}

void CaptureWindowDestroying(const rt::EventSource&) {
  ReleaseCopyHotkey();
  rt::ReleaseOnlyInstance();
  KeepCaptureWindow(nullptr);
}
