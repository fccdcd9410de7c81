#pragma once
#include <string>

namespace rt {

constexpr int kDesktopFolder = 3;
// The folder's path ending in a backslash, or empty when the lookup fails.
std::wstring SpecialFolder(int kind);
// Looks the desktop folder up ahead of its first use (a task for idle time),
// so that the lookup at a save finds the shell ready.
void LookUpDesktopFolder();

}  // namespace rt
