#pragma once
#include <string_view>

// What a save's path is: the default name, which never replaces a file (a
// taken one gives the first free " (2)", " (3)", ...), or a name the user
// chose, which replaces (the save dialog asked first).
enum class SaveTarget { DefaultName, ChosenName };

// Cuts out the selection, writes it to `path`, reports where it went in the
// notice window and ends the program. Does not return.
[[noreturn]] void SaveSelectionToFile(std::wstring_view path, SaveTarget target);
