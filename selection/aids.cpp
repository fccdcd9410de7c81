/*
 * Builds the overlay for the capture's current phase and hands it to the board that shows it.
 * RefreshAids starts from an empty list each time and reads everything from the capture state, so
 * callers change the state first and refresh afterwards, as FollowPointer and ToggleLoupe do. The
 * frozen picture is fetched only when the loupe first needs it, then kept in that state.
 */
#include "selection/aids.h"

#include <memory>
#include <utility>
#include <vector>

#include "capture/capture_window.h"
#include "core/selection_aids.h"
#include "selection/capture_state.h"
#include "selection/offered_window.h"

namespace {

constexpr core::Pixel kHandleFill = core::Rgb(255, 255, 255);

// The board the capture shows now: a new drag from a selection runs over 画板1.
rt::DrawPanel& SelectingBoard() { return 画板1().visible() ? 画板1() : 画板(); }

void AddOutlineAndReadout(std::vector<core::OverlayItem>& items, core::Rect r) {
  for (core::OverlayItem& band : core::OutlineItems(r, 画板().pen())) items.push_back(std::move(band));
  core::Image label = core::ReadoutLabel(r);
  // The label is drawn first because its size decides its place; an empty place drops the readout
  // but keeps the outline.
  const core::Rect at = core::PlaceReadout(r, {label.width, label.height}, CapturedScreens());
  if (!at.empty()) items.push_back({at, std::move(label)});
}

void AddHandles(std::vector<core::OverlayItem>& items, core::Rect r) {
  for (core::OverlayItem& handle : core::HandleItems(r, kHandleFill, 画板().pen().colour, CapturedScreens())) {
    items.push_back(std::move(handle));
  }
}

void AddLoupe(std::vector<core::OverlayItem>& items) {
  const CaptureState& capture = Capture();
  if (!capture.loupeShown || !capture.lastPointer) return;
  // Has to come before the dereference of capture.frozen below, which may still be null until the
  // first loupe is drawn.
  KeepFrozenPicture();
  const core::PointRecord p = *capture.lastPointer;
  const core::Rect at = core::PlaceLoupe(p, core::LoupeSize(CapturedScreens().DpiAt(p)), CapturedScreens());
  if (!at.empty()) items.push_back({at, core::DrawLoupe(*capture.frozen, p, CapturedScreens().DpiAt(p))});
}

}  // namespace

void KeepFrozenPicture() {
  std::shared_ptr<const core::Image>& frozen = Capture().frozen;
  // A picture already held is kept even if the board has changed since; a new one is fetched only
  // after the field has been reset.
  if (frozen) return;
  // Shared with the board, not copied: the frozen picture is never drawn on.
  frozen = 画板().kept().BackgroundPicture();
  // A board without a snapshot of its own size: a copy of what it shows.
  if (!frozen || frozen->width != 画板().width() || frozen->height != 画板().height()) {
    frozen = std::make_shared<const core::Image>(画板().kept().image());
  }
}

void RefreshAids() {
  std::vector<core::OverlayItem> items;
  switch (Capture().phase) {
    case CapturePhase::Idle:
    case CapturePhase::Pressed:
    case CapturePhase::DragDropped:
      // Before the first pointer position there is neither outline nor loupe, and an empty list is
      // handed over.
      if (Capture().lastPointer) AddOutlineAndReadout(items, OfferedRectangle());
      AddLoupe(items);
      SelectingBoard().SetOverlay(std::move(items));
      return;
    case CapturePhase::Dragging:
      AddOutlineAndReadout(items, Capture().Selection());
      AddLoupe(items);
      SelectingBoard().SetOverlay(std::move(items));
      return;
    case CapturePhase::Selected:
    case CapturePhase::Adjusting:
    case CapturePhase::Marking:
    case CapturePhase::MovingMark:
    case CapturePhase::Typing:
      AddOutlineAndReadout(items, Capture().Selection());
      AddHandles(items, Capture().Selection());
      // A chosen mark gets handles of its own besides the selection's, but no second outline or
      // readout.
      if (const std::optional<core::Rect> mark = Capture().marking.ChosenBounds()) AddHandles(items, *mark);
      画板1().SetOverlay(std::move(items));
      return;
    case CapturePhase::Reporting:
      // Leaves both boards' overlays as the previous phase set them.
      return;
  }
}

void FollowPointer(int x, int y) {
  Capture().lastPointer = core::PointRecord{x, y};
  RefreshAids();
}

void ToggleLoupe() {
  Capture().loupeShown = !Capture().loupeShown;
  RefreshAids();
}
