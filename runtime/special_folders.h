#pragma once
#include <string>

namespace rt {

constexpr int kDesktopFolder = 3;
// The folder's path ending in a backslash, or empty when the lookup fails.
// A folder found is kept: later calls give it without a lookup.
std::wstring SpecialFolder(int kind);
// Finds the desktop folder ahead of its first use (a task for idle time).
void LookUpDesktopFolder();

}  // namespace rt
