#include "selection/rubber_band.h"

#include "capture/capture_window.h"
#include "shell/globals.h"

void StartSelection(int x, int y, int) {
  画板().Clear();
  globals::draggingFlag = 1;
  *globals::selectionStartPoint = {x, y};
}

void DrawRubberBand(int x, int y, int) {
  if (globals::draggingFlag != 1) return;
  画板().Clear();
  *globals::selectionEndPoint = {x, y};
  const core::PointRecord& start = *globals::selectionStartPoint;
  画板().DrawRectangle(start.x, start.y, x, y);
}

// The release position only places the action bar; the selection ends at the
// last position the drag reported.
void EndSelection(int x, int y, int) {
  globals::draggingFlag = 0;
  画板().CopyTo(画板1());
  画板1().SetVisible(true);
  画板().SetVisible(false);  // the focus falls back to the window, which hands it to 画板1
  画板().Clear();            // so every cut-out comes from the plain frozen picture
  图片框().SetLeft(x);
  图片框().SetTop(y);
  图片框().SetVisible(true);
}
