#pragma once
// The commands of the action bar, of the keyboard on 画板1 and of the copy
// hotkey. A save or a copy cuts the selection out and hands what the output
// did to the command layer (selection/conclude.h).
#include <string_view>

#include "core/colour_text.h"
#include "output/save_selection.h"

// OK, Enter, a double-click: the default name on the desktop.
void SaveToDefaultPath();
// The save dialog; cancelled, nothing changes.
void SaveAs();
// Back to selecting: the selection and its marks are dropped, the window
// under the pointer offered.
void GoBack();
// Ctrl+C: the selection, or before one the offered window, to the clipboard.
void CopyToClipboard();
void TakeCopyHotkeyOnActivation();
// C while the loupe shows: the colour of the pixel under the pointer, as text.
void CopyColourUnderPointer(core::ColourForm form);
// F3 and the pin button: the selection with its marks stays on the screen
// where it was, in a window of its own, and the capture ends.
void PinSelection();

// Cuts out the selection and writes it to `path`.
void SaveSelectionToFile(std::wstring_view path, SaveTarget target);
