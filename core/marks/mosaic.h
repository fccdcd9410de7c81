#pragma once
#include "core/image.h"
#include "core/marks/mark.h"

namespace core::marks {

// Fills the part of the mosaic's blocks inside `region` with each block's
// rounded average of the frozen picture, taken over the whole block so that
// any part of it repaints alike.
void PaintMosaic(Image& target, const Image& frozen, const Mark& mark, Rect region);

}  // namespace core::marks
