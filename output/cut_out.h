#pragma once
#include <cstdint>
#include <vector>

#include "core/image.h"
#include "runtime/units.h"

// Cuts `selection` out of `picture`'s kept image onto `onto`, which then holds
// exactly the picture to save or copy. Shared by both.
void CutOutSelection(const rt::DrawPanel& picture, core::Rect selection, rt::DrawPanel& onto);

// The whole of `cutOut`'s kept image as a PNG file image, stating the
// resolution of the screen the board is on; the same bytes for a file and
// for the clipboard. Empty when the encoder fails.
std::vector<std::uint8_t> CutOutPng(const rt::DrawPanel& cutOut);
