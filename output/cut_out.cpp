/*
 * Sizes the target panel to the selection, then copies that area to its origin.
 */
#include "output/cut_out.h"

void CutOutSelection(const rt::DrawPanel& picture, core::Rect selection, rt::DrawPanel& onto) {
  onto.SetWidth(selection.width);
  onto.SetHeight(selection.height);
  picture.CopyTo(onto, selection, 0, 0);
}
