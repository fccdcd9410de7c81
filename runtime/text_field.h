#pragma once
// What the message loop needs to know of the text fields.
#include <windows.h>

namespace rt {

// Whether `hwnd` is the edit control of a text field: its keys, Esc among
// them, are the field's and not the window's.
bool IsTextFieldEditor(HWND hwnd);

}  // namespace rt
