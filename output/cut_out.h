#pragma once
#include "core/picture_bytes.h"

// Cuts the selection rectangle out of 画板's kept image on 画板_副 and returns
// its picture bytes. Shared by the save and the clipboard copy.
core::PictureBytes CutOutSelection();
