#include "selection/aids.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "capture/capture_window.h"
#include "core/selection_aids.h"
#include "shell/globals.h"

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;  // the arrow keys' codes
constexpr int kSelectingPen = 2;  // 画板's outline

std::shared_ptr<const core::Image> frozen;  // 画板's plain picture, for the loupe
bool loupeShown = true;
std::optional<core::PointRecord> lastPointer;

core::Size ScreenSize() { return {画板().width(), 画板().height()}; }

core::Rect Selection() {
  return core::SelectionRectangle(*globals::selectionStartPoint, *globals::selectionEndPoint);
}

void AddReadout(std::vector<core::OverlayItem>& items) {
  const core::Rect selection = Selection();
  core::Image label = core::ReadoutLabel(selection);
  const core::Rect at =
      core::PlaceReadout(selection, {label.width, label.height}, ScreenSize());
  if (!at.empty()) items.push_back({at, std::move(label)});
}

void ShowSelectingAidsAt(core::PointRecord p) {
  std::vector<core::OverlayItem> items;
  if (globals::draggingFlag == 1) AddReadout(items);
  if (loupeShown) {
    KeepFrozenPicture();
    const core::Rect at = core::PlaceLoupe(p, core::LoupeSize(), ScreenSize());
    if (!at.empty()) items.push_back({at, core::DrawLoupe(*frozen, p)});
  }
  画板().SetOverlay(std::move(items));
}

}  // namespace

void KeepFrozenPicture() {
  if (frozen) return;
  // Shared with the board, not copied: the frozen picture is never drawn on.
  frozen = 画板().kept().BackgroundPicture();
  // A board without a snapshot of its own size: a copy of what it shows.
  if (!frozen || frozen->width != 画板().width() || frozen->height != 画板().height()) {
    frozen = std::make_shared<const core::Image>(画板().kept().image());
  }
}

void ShowSelectingAids(int x, int y) {
  lastPointer = core::PointRecord{x, y};
  ShowSelectingAidsAt(*lastPointer);
}

void HideSelectingAids() { 画板().SetOverlay({}); }

void ToggleLoupe() {
  loupeShown = !loupeShown;
  if (lastPointer) ShowSelectingAidsAt(*lastPointer);
}

void ShowSelectedReadout() {
  std::vector<core::OverlayItem> items;
  AddReadout(items);
  画板1().SetOverlay(std::move(items));
}

void HideSelectedReadout() { 画板1().SetOverlay({}); }

bool NudgeSelectionByKey(int key, int modifiers) {
  int dx = 0, dy = 0;
  if (key == kLeft) dx = -1;
  if (key == kRight) dx = 1;
  if (key == kUp) dy = -1;
  if (key == kDown) dy = 1;
  if (dx == 0 && dy == 0) return false;
  const int step = (modifiers & rt::kShift) ? 10 : 1;
  const bool resize = (modifiers & rt::kCtrl) != 0;

  const core::Rect before = Selection();
  const core::SelectionPoints after =
      core::NudgeSelection(*globals::selectionStartPoint, *globals::selectionEndPoint, dx * step,
                           dy * step, resize, ScreenSize());
  *globals::selectionStartPoint = after.start;
  *globals::selectionEndPoint = after.end;
  const core::Rect now = Selection();

  // 画板 holds the plain frozen picture and is hidden: the new outline is drawn
  // there, the old and new outline's bands are copied to 画板1, and 画板 is
  // wiped again.
  画板().DrawRectangle(after.start.x, after.start.y, after.end.x, after.end.y);
  for (const core::Rect& r : {before, now}) {
    for (const core::Rect& band : core::OutlineBands(r, kSelectingPen)) {
      画板().CopyTo(画板1(), band, band.left, band.top);
    }
  }
  画板().Clear();

  // The bar follows the end corner, and stays on the screen.
  const core::PointRecord bar = core::PlaceActionBar(
      {图片框().left() + now.right() - before.right(), 图片框().top() + now.bottom() - before.bottom()},
      {图片框().width(), 图片框().height()}, ScreenSize());
  图片框().SetLeft(bar.x);
  图片框().SetTop(bar.y);
  ShowSelectedReadout();
  return true;
}
