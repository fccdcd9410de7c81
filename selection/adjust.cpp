/*
 * Carries out changes to an existing selection, whether by mouse drag, arrow key or a given
 * rectangle. GripTakesPress records the grip, the rectangle and the press point in the shared
 * capture state; DragGripTo and DropAdjustment work from that record, so a press has to be taken
 * first. Every new rectangle goes through ShowAdjusted, which keeps the two corner points, the
 * marks, the aids and the bars in step.
 */
#include "selection/adjust.h"

#include "capture/capture_window.h"
#include "capture/tool_bar.h"
#include "core/selection_aids.h"
#include "core/selection_handles.h"
#include "selection/aids.h"
#include "selection/capture_state.h"
#include "selection/marking.h"

namespace {

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;  // the arrow keys' codes

// What the pointer shows over each part of the selection.
rt::Pointer PointerFor(core::Grip grip) {
  switch (grip) {
    case core::Grip::None:
      return rt::Pointer::CrossHair;  // a press there starts a new selection
    case core::Grip::Inside:
      return rt::Pointer::Move;
    case core::Grip::Left:
    case core::Grip::Right:
      return rt::Pointer::SizeLeftRight;
    case core::Grip::Top:
    case core::Grip::Bottom:
      return rt::Pointer::SizeUpDown;
    case core::Grip::TopLeft:
    case core::Grip::BottomRight:
      return rt::Pointer::SizeDiagonal;
    case core::Grip::TopRight:
    case core::Grip::BottomLeft:
      return rt::Pointer::SizeAntiDiagonal;
  }
  return rt::Pointer::Arrow;
}

// The selection became `now`: the outline, handles and readout are repainted
// where they were and where they are, and the bar follows the far corner,
// staying on the screen.
void ShowAdjusted(core::Rect before, core::Rect now) {
  SelectRectangle(now);
  MarksFollowSelection(before, now);
  RefreshAids();
  // The bar moves by as much as the bottom-right corner did: with its left at 500 and the right
  // edge going from 800 to 790, it is proposed at 490.
  const core::PointRecord bar = core::PlaceActionBar(
      {图片框().left() + now.right() - before.right(), 图片框().top() + now.bottom() - before.bottom()},
      {图片框().width(), 图片框().height()}, CapturedScreens());
  图片框().SetLeft(bar.x);
  图片框().SetTop(bar.y);
  PlaceToolBar();
}

}  // namespace

// When no grip is hit, the state is left untouched and the caller still has the press to handle.
bool GripTakesPress(int x, int y) {
  CaptureState& capture = Capture();
  const core::Grip grip = core::GripAt(capture.Selection(), {x, y}, CapturedScreens());
  if (grip == core::Grip::None) return false;
  EnterPhase(CapturePhase::Adjusting);
  capture.grip = grip;
  capture.selectionAtPress = capture.Selection();
  capture.pressedAt = {x, y};
  return true;
}

void ShowGripPointer(int x, int y) {
  画板1().SetPointer(PointerFor(core::GripAt(Capture().Selection(), {x, y}, CapturedScreens())));
}

// The offset is the whole way from the press, applied to the rectangle of that moment, so moves
// don't add up: pressed at (100, 100) and now at (130, 90), it is (30, -10) however many moves
// came between.
void DragGripTo(int x, int y) {
  const CaptureState& capture = Capture();
  ShowAdjusted(capture.Selection(),
               core::DragGrip(capture.selectionAtPress, capture.grip, x - capture.pressedAt.x,
                              y - capture.pressedAt.y, CapturedScreens()));
}

void EndAdjustment() { EnterPhase(CapturePhase::Selected); }

// Outside Adjusting the stored rectangle may belong to an earlier drag, so nothing is restored
// then.
void DropAdjustment() {
  CaptureState& capture = Capture();
  if (capture.phase != CapturePhase::Adjusting) return;
  ShowAdjusted(capture.Selection(), capture.selectionAtPress);
  EnterPhase(CapturePhase::Selected);
}

void AdjustSelectionTo(core::Rect r) { ShowAdjusted(Capture().Selection(), r); }

bool NudgeSelectionByKey(int key, int modifiers) {
  int dx = 0, dy = 0;
  if (key == kLeft) dx = -1;
  if (key == kRight) dx = 1;
  if (key == kUp) dy = -1;
  if (key == kDown) dy = 1;
  if (dx == 0 && dy == 0) return false;
  const int step = (modifiers & rt::kShift) ? 10 : 1;
  const bool resize = (modifiers & rt::kCtrl) != 0;

  const CaptureState& capture = Capture();
  // The points go in as stored, in whatever order they lie; ShowAdjusted then stores left-top as
  // start and right-bottom as end. Shift with Left passes -10, 0.
  const core::SelectionPoints after = core::NudgeSelection(capture.start, capture.end, dx * step,
                                                           dy * step, resize, CapturedScreens());
  ShowAdjusted(capture.Selection(), core::SelectionRectangle(after.start, after.end));
  return true;
}
