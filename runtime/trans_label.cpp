/*
 * Draws a line of text that has no window of its own: PaintOnto draws it into the parent's device
 * context while the parent paints, and SetCaption has a parent with a system window repaint at
 * once.
 */
#include "runtime/units.h"

#include <windows.h>

#include "runtime/covering_font.h"

namespace rt {

struct TransLabel::Font {
  GdiFont handle;
};

// settings_ and caption_ must stay declared before font_, which is made from both.
TransLabel::TransLabel(Window& window, const UnitTemplate& t)
    : Unit(window, t),
      settings_(std::get<TransLabelSettings>(t.settings)),
      caption_(settings_.caption),
      font_(std::make_unique<Font>(CreateCoveringFont(settings_, caption_))) {}

// Defined here because unique_ptr needs the complete Font to delete it.
TransLabel::~TransLabel() = default;

void TransLabel::SetCaption(std::wstring_view caption) {
  caption_ = caption;
  // A new text may hold characters that the face chosen for the old one lacks.
  font_->handle = CreateCoveringFont(settings_, caption_);
  if (parent_ && parent_->native()) {
    RECT r{rect_.left, rect_.top, rect_.right(), rect_.bottom()};
    InvalidateRect(parent_->native().value, &r, FALSE);
    UpdateWindow(parent_->native().value);
  }
}

void TransLabel::PaintOnto(void* hdc) const {
  const HDC dc = static_cast<HDC>(hdc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(core::RedOf(settings_.textColour), core::GreenOf(settings_.textColour),
                       core::BlueOf(settings_.textColour)));
  SelectRestorer font(dc, font_->handle.get());
  RECT r{rect_.left, rect_.top, rect_.right(), rect_.bottom()};
  DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &r,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace rt
