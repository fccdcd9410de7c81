#pragma once
#include <string_view>

#include "output/outcome.h"
#include "runtime/units.h"

// Writes the whole of `cutOut`'s kept image to `path` as picture bytes,
// replacing any file there in one step: Stored with the path, or SaveFailed.
Outcome SavePictureToFile(const rt::DrawPanel& cutOut, std::wstring_view path);
