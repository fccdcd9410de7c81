#include "core/kept_image.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace core {
namespace {

// Beyond this many separate rectangles, damage is merged into one bounding box.
constexpr std::size_t kMaxDamageRects = 16;

void AddRect(std::vector<Rect>& list, Rect r) {
  if (r.empty()) return;
  if (list.size() < kMaxDamageRects) {
    list.push_back(r);
    return;
  }
  Rect all = r;
  for (const Rect& each : list) all = Union(all, each);
  list.assign(1, all);
}

void Tile(const Image& picture, Image& target) {
  for (int top = 0; top < target.height; top += picture.height) {
    for (int left = 0; left < target.width; left += picture.width) {
      CopyPixels(picture, picture.bounds(), target, left, top);
    }
  }
}

}  // namespace

KeptImage::KeptImage(int width, int height, Pixel backgroundColour)
    : image_(std::max(width, 1), std::max(height, 1), backgroundColour),
      backgroundColour_(backgroundColour) {
  Touch(image_.bounds());
}

void KeptImage::Resize(int width, int height) {
  Image resized(std::max(width, 1), std::max(height, 1), backgroundColour_);
  CopyPixels(image_, image_.bounds(), resized, 0, 0);
  image_ = std::move(resized);
  RebuildBackdrop();
  changedSinceClear_.clear();
  damage_.clear();
  Touch(image_.bounds());
}

void KeptImage::SetBackgroundPicture(std::optional<Image> picture) {
  if (picture && picture->empty()) picture.reset();
  picture_ = std::move(picture);
  RebuildBackdrop();
  changedSinceClear_.assign(1, image_.bounds());
  Clear();
}

void KeptImage::SetBackgroundColour(Pixel colour) {
  backgroundColour_ = colour;
  RebuildBackdrop();
  // Pixels left alone since the last clear still hold the old colour.
  changedSinceClear_.assign(1, image_.bounds());
}

void KeptImage::RebuildBackdrop() {
  if (!picture_) {
    backdrop_.reset();
    return;
  }
  Image backdrop(image_.width, image_.height, backgroundColour_);
  Tile(*picture_, backdrop);
  backdrop_ = std::move(backdrop);
}

void KeptImage::Clear() {
  for (const Rect& r : changedSinceClear_) {
    if (backdrop_) {
      CopyPixels(*backdrop_, r, image_, r.left, r.top);
    } else {
      FillPixels(image_, r, backgroundColour_);
    }
    AddRect(damage_, r);
  }
  changedSinceClear_.clear();
}

void KeptImage::Touch(Rect r) {
  r = Intersect(r, image_.bounds());
  AddRect(changedSinceClear_, r);
  AddRect(damage_, r);
}

void KeptImage::DrawRectangle(int x1, int y1, int x2, int y2, const Pen& pen,
                              const Brush& brush) {
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int right = std::max(x1, x2);
  const int bottom = std::max(y1, y2);

  if (!brush.hollow) {
    const Rect inside{left, top, right - left, bottom - top};
    FillPixels(image_, inside, brush.colour);
    Touch(inside);
  }

  // The pen runs along the outermost columns and rows of the rectangle and is
  // centred on them; a rectangle without width or height outlines as a line.
  const int w = std::max(pen.width, 1);
  const int before = w / 2;
  const int farX = std::max(left, right - 1);
  const int farY = std::max(top, bottom - 1);
  const int spanW = farX - left + w;
  const int spanH = farY - top + w;
  const Rect bands[] = {
      {left - before, top - before, spanW, w},   // top edge
      {left - before, farY - before, spanW, w},  // bottom edge
      {left - before, top - before, w, spanH},   // left edge
      {farX - before, top - before, w, spanH},   // right edge
  };
  for (const Rect& band : bands) {
    FillPixels(image_, band, pen.colour);
    Touch(band);
  }
}

void KeptImage::CopyFrom(const KeptImage& source, Rect area, int toX, int toY) {
  if (area.empty()) return;
  Touch(CopyPixels(source.image_, area, image_, toX, toY));
}

std::vector<Rect> KeptImage::TakeDamage() { return std::exchange(damage_, {}); }

}  // namespace core
