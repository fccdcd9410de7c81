#include "selection/rubber_band.h"

#include <algorithm>
#include <cstdlib>

#include "capture/capture_window.h"
#include "capture/tool_bar.h"
#include "core/selection_aids.h"
#include "selection/aids.h"
#include "selection/capture_state.h"
#include "selection/marking.h"
#include "selection/offered_window.h"

namespace {

// The action bar keeps clear of the corner handle it would otherwise cover.
constexpr int kBarOffHandle = core::kGripReach + 1;

// While a board keeps the mouse the pointer may be beyond the screen's edge: a
// selection ends at the edge, and the loupe shows the last pixel before it.
core::PointRecord OnTheBoard(int x, int y, int beyond) {
  return {std::clamp(x, 0, std::max(画板().width() - 1 + beyond, 0)),
          std::clamp(y, 0, std::max(画板().height() - 1 + beyond, 0))};
}

bool BeyondDragDistance(core::PointRecord from, int x, int y) {
  return std::abs(x - from.x) > rt::DragDistanceX() || std::abs(y - from.y) > rt::DragDistanceY();
}

// Idle again after a new drag over 画板1 came to nothing: back to 画板.
void BackToIdle() {
  EnterPhase(CapturePhase::Idle);
  if (画板1().visible()) {
    ShowSelectingBoards();
  } else {
    RefreshAids();
  }
}

void DropDrag() {
  EnterPhase(CapturePhase::DragDropped);
  画板().Clear();
  RefreshAids();
}

}  // namespace

void StartSelection(int x, int y, int) {
  CaptureState& capture = Capture();
  画板().Clear();
  KeepFrozenPicture();
  EnterPhase(CapturePhase::Pressed);
  capture.pressedAt = {x, y};
  capture.lastPointer = OnTheBoard(x, y, 0);
  RefreshAids();
}

void DrawRubberBand(int x, int y, int) {
  CaptureState& capture = Capture();
  // A press becomes a drag once the pointer went beyond the system's drag distance.
  if (capture.phase == CapturePhase::Pressed && BeyondDragDistance(capture.pressedAt, x, y)) {
    EnterPhase(CapturePhase::Dragging);
    capture.start = capture.pressedAt;
  }
  if (capture.phase == CapturePhase::Dragging) capture.end = OnTheBoard(x, y, 1);
  const core::PointRecord p = OnTheBoard(x, y, 0);
  FollowPointer(p.x, p.y);
}

// The release position only places the action bar; a drag's selection ends at
// the last position it reported.
void EndSelection(int x, int y, int) {
  CaptureState& capture = Capture();
  switch (capture.phase) {
    case CapturePhase::Pressed:  // a click: the offered window, or the whole screen
      SelectRectangle(OfferedRectangle());
      break;
    case CapturePhase::Dragging:
      // Out and back to the press point, or along a line: nothing to select.
      if (capture.Selection().empty()) {
        BackToIdle();
        return;
      }
      break;
    case CapturePhase::DragDropped:
      BackToIdle();
      return;
    default:
      return;  // a release with no press on the picture before it
  }
  EnterSelected({x, y});
}

void EnterSelected(core::PointRecord barAt) {
  ForgetMarks();
  EnterPhase(CapturePhase::Selected);
  画板().CopyTo(画板1());  // the plain frozen picture: the outline is an overlay
  RefreshAids();            // the outline and the readout over 画板1, still hidden
  画板1().SetVisible(true);
  画板().SetVisible(false);  // the focus falls back to the window, which hands it to 画板1
  画板().SetOverlay({});
  画板().Clear();
  // The bar stays wholly on the screen, so that every button can be clicked.
  const core::PointRecord bar =
      core::PlaceActionBar({barAt.x + kBarOffHandle, barAt.y + kBarOffHandle},
                           {图片框().width(), 图片框().height()}, CapturedScreens());
  图片框().SetLeft(bar.x);
  图片框().SetTop(bar.y);
  图片框().SetVisible(true);
  ShowToolBar();
}

void ShowSelectingBoards() {
  ForgetMarks();
  图片框().SetVisible(false);
  图片框_工具().SetVisible(false);
  画板().SetVisible(true);
  画板1().SetVisible(false);
  画板1().SetOverlay({});
  RefreshAids();
}

void SelectWholeScreen() {
  const core::Rect screen = CapturedScreen();
  SelectRectangle(screen);
  EnterSelected({screen.right(), screen.bottom()});
}

void StepOutFromOfferedWindow(int notches) {
  StepOutBy(notches);
  RefreshAids();
}

void DropSelectionDragAt(int x, int y) {
  Capture().lastPointer = OnTheBoard(x, y, 0);
  DropDrag();
}

void DropSelectionDrag() {
  const CapturePhase phase = Capture().phase;
  if (phase == CapturePhase::Dragging || phase == CapturePhase::Pressed) DropDrag();
}
