#pragma once
// The kept image of a drawing board: the off-screen picture that drawing goes
// into, that the board repaints from and that copy and get-picture read. The
// runtime only moves it to the screen; every pixel operation lives here.
#include <memory>
#include <optional>
#include <vector>

#include "core/image.h"
#include "core/picture_bytes.h"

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

  // The pixels; made on first use for a board that holds only its background.
  const Image& image() const;
  int width() const { return width_; }
  int height() const { return height_; }
  Rect bounds() const { return {0, 0, width_, height_}; }

  // Made anew at the new size (at least 1 x 1) and filled with the background
  // colour; the part of the old image that fits stays at the top-left.
  void Resize(int width, int height);

  // Rebuilds the image from the background: the picture tiled from the
  // top-left corner, the background colour where there is none.
  void SetBackgroundPicture(std::optional<Image> picture);
  void SetBackgroundColour(Pixel colour);
  bool HasBackgroundPicture() const { return picture_ != nullptr; }
  // The background picture as it was given, shared rather than copied; nothing without one.
  std::shared_ptr<const Image> BackgroundPicture() const { return picture_; }

  // Repaints every pixel from the background. Only what changed since the last
  // clear is rewritten, which gives the same pixels as a full repaint.
  void Clear();

  // Corners in any order. Outlines with the pen and fills the inside with the
  // brush; the column and row of the larger corner lie outside, as in GDI.
  void DrawRectangle(int x1, int y1, int x2, int y2, const Pen& pen, const Brush& brush);

  // The board's own pixels for `area` to be painted by the caller: the area
  // counts as changed, for the screen and the next clear.
  Image& Edit(Rect area);

  // Copies `area` of the source to (toX, toY); nothing when the area is empty.
  void CopyFrom(const KeptImage& source, Rect area, int toX, int toY);

  // The picture bytes of the whole board.
  PictureBytes Picture() const;
  // The same a piece at a time, read straight from the board's pixels, which
  // must not change while the stream is read.
  PictureByteStream PictureStream() const;

  // The rectangles changed since the last call, for the screen to catch up.
  std::vector<Rect> TakeDamage();

 private:
  void RebuildBackdrop();
  void Touch(Rect r);  // r changed: the screen and the next clear must see it
  bool PictureFits() const;
  const Image* Backdrop() const;  // nothing: the backdrop is the background colour
  const std::shared_ptr<Image>& SharedPixels() const;  // made on first use
  Image& WritablePixels();                             // this board's own

  int width_;
  int height_;
  Pixel backgroundColour_;
  // Never written once set: boards and their pixels may share it.
  std::shared_ptr<Image> picture_;
  // The cleared image, kept only when there is a picture that does not cover
  // the board exactly; otherwise clearing copies the picture or fills with the
  // background colour.
  std::optional<Image> backdrop_;
  // Nothing until first needed, so that resizing a board that is about to get
  // its picture costs nothing. Shared with the picture or with another board
  // until either side draws: a board covered by its picture needs no copy of
  // it before the first drawing, and a whole-board copy moves no pixels.
  mutable std::shared_ptr<Image> pixels_;
  // When not empty, the board's pixels are this part of pixels_ (a copy of a
  // part of another board that nobody has drawn on since), made into pixels
  // of its own only when something needs them as an image.
  mutable Rect view_;
  std::vector<Rect> changedSinceClear_;
  std::vector<Rect> damage_;
};

}  // namespace core
