#pragma once
// The commands of the action bar, of the keyboard on 画板1 and of the copy
// hotkey. Each cuts the selection out and hands what the output did to the
// command layer (selection/conclude.h).
#include <string_view>

#include "output/save_selection.h"

void OkClicked();
void SaveAsClicked();
void BackClicked();
void DiscardClicked();
void SelectedPictureDoubleClicked(int x, int y, int modifiers);
void SelectedPictureKeyPressed(int key, int modifiers);
void SelectedPictureRightPressed(int x, int y, int modifiers);
void CaptureWindowRightPressed();
void CaptureWindowActivated();
void CaptureWindowDeactivated();

// Cuts out the selection and writes it to `path`.
void SaveSelectionToFile(std::wstring_view path, SaveTarget target);
// The copy hotkey's handler (feedback event of 标签1): the selection goes to
// the clipboard as a bitmap.
void CopySelectionToClipboard(int hotkeyId, int unused);
