#include "selection/aids.h"

#include <memory>
#include <utility>
#include <vector>

#include "capture/capture_window.h"
#include "core/selection_aids.h"
#include "selection/capture_state.h"

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;  // the arrow keys' codes

core::Size ScreenSize() { return {画板().width(), 画板().height()}; }

void AddOutlineAndReadout(std::vector<core::OverlayItem>& items) {
  const core::Rect selection = Capture().Selection();
  for (core::OverlayItem& band : core::OutlineItems(selection, 画板().pen())) {
    items.push_back(std::move(band));
  }
  core::Image label = core::ReadoutLabel(selection);
  const core::Rect at = core::PlaceReadout(selection, {label.width, label.height}, ScreenSize());
  if (!at.empty()) items.push_back({at, std::move(label)});
}

void AddLoupe(std::vector<core::OverlayItem>& items) {
  const CaptureState& capture = Capture();
  if (!capture.loupeShown || !capture.lastPointer) return;
  KeepFrozenPicture();
  const core::PointRecord p = *capture.lastPointer;
  const core::Rect at = core::PlaceLoupe(p, core::LoupeSize(), ScreenSize());
  if (!at.empty()) items.push_back({at, core::DrawLoupe(*capture.frozen, p)});
}

}  // namespace

void KeepFrozenPicture() {
  std::shared_ptr<const core::Image>& frozen = Capture().frozen;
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
    case CapturePhase::DragDropped:
      AddLoupe(items);
      画板().SetOverlay(std::move(items));
      return;
    case CapturePhase::Dragging:
      AddOutlineAndReadout(items);
      AddLoupe(items);
      画板().SetOverlay(std::move(items));
      return;
    case CapturePhase::Selected:
      AddOutlineAndReadout(items);
      画板1().SetOverlay(std::move(items));
      return;
    case CapturePhase::Reporting:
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

bool NudgeSelectionByKey(int key, int modifiers) {
  int dx = 0, dy = 0;
  if (key == kLeft) dx = -1;
  if (key == kRight) dx = 1;
  if (key == kUp) dy = -1;
  if (key == kDown) dy = 1;
  if (dx == 0 && dy == 0) return false;
  const int step = (modifiers & rt::kShift) ? 10 : 1;
  const bool resize = (modifiers & rt::kCtrl) != 0;

  CaptureState& capture = Capture();
  const core::Rect before = capture.Selection();
  const core::SelectionPoints after = core::NudgeSelection(capture.start, capture.end, dx * step,
                                                           dy * step, resize, ScreenSize());
  capture.start = after.start;
  capture.end = after.end;
  const core::Rect now = capture.Selection();
  RefreshAids();  // repaints the old and the new outline's bands only

  // The bar follows the end corner, and stays on the screen.
  const core::PointRecord bar = core::PlaceActionBar(
      {图片框().left() + now.right() - before.right(), 图片框().top() + now.bottom() - before.bottom()},
      {图片框().width(), 图片框().height()}, ScreenSize());
  图片框().SetLeft(bar.x);
  图片框().SetTop(bar.y);
  return true;
}
