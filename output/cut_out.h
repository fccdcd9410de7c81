#pragma once
#include "core/image.h"
#include "runtime/units.h"

// Cuts `selection` out of `picture`'s kept image onto `onto`, which then holds
// exactly the picture to save or copy. Shared by both.
void CutOutSelection(const rt::DrawPanel& picture, core::Rect selection, rt::DrawPanel& onto);
