#pragma once
#include <string>

namespace rt {

constexpr int kDesktopFolder = 3;
// The folder's path ending in a backslash, or empty when the lookup fails.
std::wstring SpecialFolder(int kind);

}  // namespace rt
