#include "selection/rubber_band.h"

#include <algorithm>

#include "capture/capture_window.h"
#include "core/selection_aids.h"
#include "selection/aids.h"
#include "selection/capture_state.h"

namespace {

constexpr int kTab = 9;

// While 画板 keeps the mouse the pointer may be beyond the screen's edge: a
// selection ends at the edge, and the loupe shows the last pixel before it.
core::PointRecord OnTheBoard(int x, int y, int beyond) {
  return {std::clamp(x, 0, std::max(画板().width() - 1 + beyond, 0)),
          std::clamp(y, 0, std::max(画板().height() - 1 + beyond, 0))};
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
  EnterPhase(CapturePhase::Dragging);
  capture.start = {x, y};
  capture.movedSincePress = false;
  RefreshAids();
}

void DrawRubberBand(int x, int y, int) {
  CaptureState& capture = Capture();
  if (capture.phase == CapturePhase::Dragging) {
    capture.end = OnTheBoard(x, y, 1);
    capture.movedSincePress = true;
  }
  const core::PointRecord p = OnTheBoard(x, y, 0);
  FollowPointer(p.x, p.y);
}

// The release position only places the action bar; the selection ends at the
// last position the drag reported.
void EndSelection(int x, int y, int) {
  if (Capture().phase == CapturePhase::DragDropped) {
    EnterPhase(CapturePhase::Idle);
    return;
  }
  EnterPhase(CapturePhase::Selected);
  画板().CopyTo(画板1());  // the plain frozen picture: the outline is an overlay
  RefreshAids();            // the outline and the readout over 画板1, still hidden
  画板1().SetVisible(true);
  画板().SetVisible(false);  // the focus falls back to the window, which hands it to 画板1
  画板().SetOverlay({});
  画板().Clear();
  // The bar stays wholly on the screen, so that every button can be clicked.
  const core::PointRecord bar = core::PlaceActionBar(
      {x, y}, {图片框().width(), 图片框().height()}, {画板1().width(), 画板1().height()});
  图片框().SetLeft(bar.x);
  图片框().SetTop(bar.y);
  图片框().SetVisible(true);
}

void SelectingKeyPressed(int key, int) {
  if (key == kTab) ToggleLoupe();
}

// While dragging, the right button drops the drag and keeps the points as they
// are; otherwise it ends the program, as Esc does.
void SelectingRightPressed(int x, int y, int) {
  if (Capture().phase != CapturePhase::Dragging) {
    rt::EndProgram(0);
    return;
  }
  const core::PointRecord p = OnTheBoard(x, y, 0);
  Capture().lastPointer = p;
  DropDrag();
}

void DropSelectionDrag() {
  if (Capture().phase == CapturePhase::Dragging) DropDrag();
}
