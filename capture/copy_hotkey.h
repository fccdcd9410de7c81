#pragma once
// Ctrl+C, the copy hotkey. It belongs to the capture only while the capture
// window is the active window and none of the program's dialogs is open:
// elsewhere (the save dialog's name field, another program) Ctrl+C keeps its
// own meaning. Taken and given back under one identifier, 33001.

// The first registration, when the capture window is built.
void RegisterCopyHotkey();
// The capture window became the active window: Ctrl+C is taken again.
void TakeBackCopyHotkey();
// Another window became active: Ctrl+C is given back to the system.
void LendCopyHotkey();

// Gives Ctrl+C back while a dialog of the capture is open, and takes it again
// afterwards if the capture is still on and in front.
class CopyHotkeyAwayForDialog {
 public:
  CopyHotkeyAwayForDialog();
  ~CopyHotkeyAwayForDialog();
  CopyHotkeyAwayForDialog(const CopyHotkeyAwayForDialog&) = delete;
  CopyHotkeyAwayForDialog& operator=(const CopyHotkeyAwayForDialog&) = delete;
};

// While the marks' text field is open Ctrl+C copies its text: the
// combination is given back when it opens and taken again when it closes.
void LendCopyHotkeyToTextField();
void TakeCopyHotkeyFromTextField();

// Gives Ctrl+C back for good: the capture is over, or its window is going.
// Safe to call more than once.
void ReleaseCopyHotkey();
