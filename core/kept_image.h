#pragma once
// The kept image of a drawing board: the off-screen picture that drawing goes
// into, that the board repaints from and that copy and get-picture read. The
// runtime only moves it to the screen; every pixel operation lives here.
#include <optional>
#include <vector>

#include "core/image.h"

namespace core {

struct Pen {
  Pixel colour = 0;
  int width = 1;  // a width setting of 0 draws 1 pixel wide
};

struct Brush {
  bool hollow = true;
  Pixel colour = 0;
};

class KeptImage {
 public:
  // At least 1 x 1, whatever the size asked for.
  KeptImage(int width, int height, Pixel backgroundColour);

  const Image& image() const { return image_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }

  // Made anew at the new size (at least 1 x 1) and filled with the background
  // colour; the part of the old image that fits stays at the top-left.
  void Resize(int width, int height);

  // Rebuilds the image from the background: the picture tiled from the
  // top-left corner, the background colour where there is none.
  void SetBackgroundPicture(std::optional<Image> picture);
  void SetBackgroundColour(Pixel colour);
  bool HasBackgroundPicture() const { return picture_.has_value(); }

  // Repaints every pixel from the background. Only what changed since the last
  // clear is rewritten, which gives the same pixels as a full repaint.
  void Clear();

  // Corners in any order. Outlines with the pen and fills the inside with the
  // brush; the column and row of the larger corner lie outside, as in GDI.
  void DrawRectangle(int x1, int y1, int x2, int y2, const Pen& pen, const Brush& brush);

  // Copies `area` of the source to (toX, toY); nothing when the area is empty.
  void CopyFrom(const KeptImage& source, Rect area, int toX, int toY);

  // The rectangles changed since the last call, for the screen to catch up.
  std::vector<Rect> TakeDamage();

 private:
  void RebuildBackdrop();
  void Touch(Rect r);  // r changed: the screen and the next clear must see it

  Image image_;
  Pixel backgroundColour_;
  std::optional<Image> picture_;
  // The cleared image, kept only when there is a picture; otherwise clearing
  // is a plain fill with the background colour.
  std::optional<Image> backdrop_;
  std::vector<Rect> changedSinceClear_;
  std::vector<Rect> damage_;
};

}  // namespace core
