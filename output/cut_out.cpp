#include "output/cut_out.h"

#include "runtime/png_encoder.h"

void CutOutSelection(const rt::DrawPanel& picture, core::Rect selection, rt::DrawPanel& onto) {
  onto.SetWidth(selection.width);
  onto.SetHeight(selection.height);
  picture.CopyTo(onto, selection, 0, 0);
}

std::vector<std::uint8_t> CutOutPng(const rt::DrawPanel& cutOut) {
  const core::Image& pixels = cutOut.kept().image();
  return rt::PngBytes(pixels, pixels.bounds(), rt::ScreenDpi(cutOut.native().value));
}
