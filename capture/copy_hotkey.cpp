#include "capture/copy_hotkey.h"

#include "capture/capture_window.h"
#include "globals/globals.h"

namespace {

constexpr int kKeyC = 0x43;

// Whether the system holds the combination for the capture now; the
// identifier in the global stays while it is only lent out.
bool held = false;
bool dialogOpen = false;
bool textFieldOpen = false;

void Suspend() {
  if (held) rt::SuspendFeedbackHotkey(CaptureWindow().native(), globals::copyHotkeyId);
  held = false;
}

// A refusal (another program took Ctrl+C meanwhile) is borne as at the first
// registration: Ctrl+C then does nothing here, until the next time the
// capture comes to the front.
void Resume() {
  if (held || dialogOpen || textFieldOpen || globals::copyHotkeyId == 0) return;
  held = rt::ResumeFeedbackHotkey(CaptureWindow().native(), globals::copyHotkeyId);
}

}  // namespace

void RegisterCopyHotkey() {
  const rt::NativeHandle windowHandle = CaptureWindow().native();
  const rt::NativeHandle targetHandle = 标签1().native();
  globals::copyHotkeyId = rt::RegisterFeedbackHotkey(windowHandle, targetHandle, rt::kCtrl, kKeyC);
  held = globals::copyHotkeyId != 0;
}

void TakeBackCopyHotkey() { Resume(); }
void LendCopyHotkey() { Suspend(); }

CopyHotkeyAwayForDialog::CopyHotkeyAwayForDialog() {
  Suspend();
  dialogOpen = true;
}

CopyHotkeyAwayForDialog::~CopyHotkeyAwayForDialog() {
  dialogOpen = false;
  if (rt::Window* window = CaptureWindowIfLoaded(); window && window->active()) Resume();
}

void LendCopyHotkeyToTextField() {
  textFieldOpen = true;
  Suspend();
}

void TakeCopyHotkeyFromTextField() {
  textFieldOpen = false;
  if (rt::Window* window = rt::Loaded(kCaptureWindow); window && window->active()) Resume();
}

void ReleaseCopyHotkey() {
  if (globals::copyHotkeyId == 0) return;
  rt::UnregisterFeedbackHotkey(CaptureWindow().native(), globals::copyHotkeyId);
  globals::copyHotkeyId = 0;
  held = false;
}
