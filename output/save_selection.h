#pragma once
#include <string_view>

// Cuts out the selection, writes it to `path`, reports where it went in the
// notice window and ends the program. Does not return.
[[noreturn]] void SaveSelectionToFile(std::wstring_view path);
