#pragma once
// Keeps an always-on-top window above the windows of other programs while it
// is shown, also above those they show, raise or make active after it.
#include <windows.h>

namespace rt {

// Sees every message of an always-on-top window before its own handling.
void StayOnTopWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace rt
