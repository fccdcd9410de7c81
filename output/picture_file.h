#pragma once
#include <string_view>

#include "core/picture_bytes.h"

// Writes the picture bytes to `path` so that the file is either the complete
// new picture or left exactly as it was: the bytes go to a temporary file in
// the same folder, which then replaces the target in one step. True on success.
bool WritePictureFile(std::wstring_view path, const core::PictureBytes& bytes);
