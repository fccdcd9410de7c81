#pragma once
#include <string_view>

#include "output/outcome.h"
#include "runtime/units.h"

// What a save's path is: the default name, which never replaces a file (a
// taken one gives the first free " (2)", " (3)", ...), or a name the user
// chose, which replaces (the save dialog asked first).
enum class SaveTarget { DefaultName, ChosenName };

// Writes the whole of `cutOut`'s kept image to `path`: as a PNG when the name
// ends in ".png" (in any case), else as picture bytes (BMP, whatever the
// extension). Stored with the path actually written, or SaveFailed with `path`.
Outcome SavePictureToFile(const rt::DrawPanel& cutOut, std::wstring_view path, SaveTarget target);

// Whether `path` names a PNG file: its name ends in ".png", in any case.
bool IsPngPath(std::wstring_view path);
