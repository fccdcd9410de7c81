#include "core/kept_image.h"

#include <algorithm>
#include <memory>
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
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      backgroundColour_(backgroundColour) {
  Touch(bounds());
}

const Image& KeptImage::image() const { return *SharedPixels(); }

bool KeptImage::PictureFits() const {
  return picture_ && picture_->width == width_ && picture_->height == height_;
}

const Image* KeptImage::Backdrop() const {
  if (backdrop_) return &*backdrop_;
  if (PictureFits()) return picture_.get();
  return nullptr;
}

const std::shared_ptr<Image>& KeptImage::SharedPixels() const {
  if (!view_.empty()) {
    pixels_ = std::make_shared<Image>(CutOutPixels(*pixels_, view_));
    view_ = {};
  }
  if (!pixels_) {
    if (PictureFits()) {
      pixels_ = picture_;
    } else if (backdrop_) {
      pixels_ = std::make_shared<Image>(*backdrop_);
    } else {
      pixels_ = std::make_shared<Image>(width_, height_, backgroundColour_);
    }
  }
  return pixels_;
}

Image& KeptImage::WritablePixels() {
  SharedPixels();
  if (pixels_.use_count() > 1) pixels_ = std::make_shared<Image>(*pixels_);
  return *pixels_;
}

void KeptImage::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!pixels_ && !picture_) {
    // All background colour before and after: nothing to make yet.
  } else {
    auto resized = std::make_shared<Image>(width, height, backgroundColour_);
    CopyPixels(*SharedPixels(), {0, 0, width_, height_}, *resized, 0, 0);
    pixels_ = std::move(resized);
  }
  width_ = width;
  height_ = height;
  RebuildBackdrop();
  changedSinceClear_.clear();
  damage_.clear();
  Touch(bounds());
}

void KeptImage::SetBackgroundPicture(std::optional<Image> picture) {
  if (picture && picture->empty()) picture.reset();
  picture_ = picture ? std::make_shared<Image>(std::move(*picture)) : nullptr;
  RebuildBackdrop();
  // A clear of the whole board: every pixel becomes the backdrop's, made
  // when first needed.
  changedSinceClear_.clear();
  pixels_.reset();
  view_ = {};
  AddRect(damage_, bounds());
}

void KeptImage::SetBackgroundColour(Pixel colour) {
  // Pixels left alone since the last clear keep the old colour.
  SharedPixels();
  backgroundColour_ = colour;
  RebuildBackdrop();
  changedSinceClear_.assign(1, bounds());
}

void KeptImage::RebuildBackdrop() {
  if (!picture_ || PictureFits()) {
    backdrop_.reset();
    return;
  }
  Image backdrop(width_, height_, backgroundColour_);
  Tile(*picture_, backdrop);
  backdrop_ = std::move(backdrop);
}

void KeptImage::Clear() {
  for (const Rect& r : changedSinceClear_) AddRect(damage_, r);
  if (!pixels_ || changedSinceClear_.empty()) {
    changedSinceClear_.clear();
    return;
  }
  if (PictureFits() && pixels_.use_count() > 1) {
    // The pixels are shared, so restoring them would mean a copy: the picture
    // itself is the cleared image.
    pixels_ = picture_;
    view_ = {};
  } else {
    Image& image = WritablePixels();
    const Image* backdrop = Backdrop();
    for (const Rect& r : changedSinceClear_) {
      if (backdrop) {
        CopyPixels(*backdrop, r, image, r.left, r.top);
      } else {
        FillPixels(image, r, backgroundColour_);
      }
    }
  }
  changedSinceClear_.clear();
}

void KeptImage::Touch(Rect r) {
  r = Intersect(r, bounds());
  AddRect(changedSinceClear_, r);
  AddRect(damage_, r);
}

Image& KeptImage::Edit(Rect area) {
  Image& image = WritablePixels();
  Touch(area);
  return image;
}

void KeptImage::DrawRectangle(int x1, int y1, int x2, int y2, const Pen& pen,
                              const Brush& brush) {
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int right = std::max(x1, x2);
  const int bottom = std::max(y1, y2);

  Image& image = WritablePixels();
  if (!brush.hollow) {
    const Rect inside{left, top, right - left, bottom - top};
    FillPixels(image, inside, brush.colour);
    Touch(inside);
  }

  for (const Rect& band : PenBands({left, top, right - left, bottom - top}, pen.width)) {
    FillPixels(image, band, pen.colour);
    Touch(band);
  }
}

void KeptImage::CopyFrom(const KeptImage& source, Rect area, int toX, int toY) {
  if (area.empty()) return;
  const std::shared_ptr<Image>& from = source.SharedPixels();
  // A copy that covers the whole board replaces every pixel: the board takes
  // the source's pixels as they are (shared until either side draws) or cut
  // straight out of them, never over pixels made only to be overwritten.
  const Rect inside = Intersect(area, from->bounds());
  const Rect to{toX + inside.left - area.left, toY + inside.top - area.top, inside.width,
                inside.height};
  if (!inside.empty() && Intersect(to, bounds()) == bounds()) {
    const Rect taken{inside.left - to.left, inside.top - to.top, width_, height_};
    pixels_ = from;
    view_ = taken == from->bounds() ? Rect{} : taken;
    Touch(bounds());
    return;
  }
  const std::shared_ptr<Image> keep = from;  // the source may be this board
  Touch(CopyPixels(*keep, area, WritablePixels(), toX, toY));
}

PictureBytes KeptImage::Picture() const {
  if (!view_.empty()) return MakePictureBytes(*pixels_, view_);
  return MakePictureBytes(image());
}

PictureByteStream KeptImage::PictureStream() const {
  if (!view_.empty()) return PictureByteStream(*pixels_, view_);
  return PictureByteStream(image(), bounds());
}

std::vector<Rect> KeptImage::TakeDamage() { return std::exchange(damage_, {}); }

}  // namespace core
