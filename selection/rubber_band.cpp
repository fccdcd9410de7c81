#include "selection/rubber_band.h"

#include "capture/capture_window.h"
#include "core/selection_aids.h"
#include "selection/aids.h"
#include "shell/globals.h"

namespace {
// A drag cancelled by the right button: its left release selects nothing.
bool releaseCancelled = false;
constexpr int kTab = 9;
}  // namespace

void StartSelection(int x, int y, int) {
  releaseCancelled = false;
  画板().Clear();
  KeepFrozenPicture();
  globals::draggingFlag = 1;
  *globals::selectionStartPoint = {x, y};
}

void DrawRubberBand(int x, int y, int) {
  if (globals::draggingFlag != 1) {
    ShowSelectingAids(x, y);
    return;
  }
  画板().Clear();
  *globals::selectionEndPoint = {x, y};
  const core::PointRecord& start = *globals::selectionStartPoint;
  画板().DrawRectangle(start.x, start.y, x, y);
  ShowSelectingAids(x, y);
}

// The release position only places the action bar; the selection ends at the
// last position the drag reported.
void EndSelection(int x, int y, int) {
  if (releaseCancelled) {
    releaseCancelled = false;
    return;
  }
  globals::draggingFlag = 0;
  HideSelectingAids();
  画板().CopyTo(画板1());
  ShowSelectedReadout();
  画板1().SetVisible(true);
  画板().SetVisible(false);  // the focus falls back to the window, which hands it to 画板1
  画板().Clear();            // so every cut-out comes from the plain frozen picture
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
// are; while idle it ends the program, as Esc does.
void SelectingRightPressed(int x, int y, int) {
  if (globals::draggingFlag != 1) {
    rt::EndProgram(0);
    return;
  }
  globals::draggingFlag = 0;
  releaseCancelled = true;
  画板().Clear();
  ShowSelectingAids(x, y);
}
