// Program entry: start the runtime, set up the globals, load the capture
// window and run the message loop. Everything after that happens in handlers.
#include <windows.h>

#include "capture/capture_window.h"
#include "notice/notice_window.h"
#include "pin/pin.h"
#include "runtime/runtime.h"
#include "globals/globals.h"

namespace {

int ProgramEntry() {
  // A start while a capture is on (a shortcut key pressed twice) shows that
  // one and takes no picture of its own.
  if (!rt::ClaimOnlyInstance(kOneCapture)) {
    rt::BringMarkedWindowToFront(kOneCapture);
    return 0;
  }
  rt::Start({&kCaptureWindow, &kNoticeWindow, &kPinWindow, &kPinNoticeWindow});
  globals::SetUp();
  rt::RegisterEndRoutine(globals::CleanUp);
  rt::MarkWindow(rt::LoadStartWindow(kCaptureWindow), kOneCapture);
  return rt::RunMessageLoop();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { rt::RunProgram(ProgramEntry); }
