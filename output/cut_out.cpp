#include "output/cut_out.h"

#include "capture/capture_window.h"
#include "core/selection_rectangle.h"
#include "shell/globals.h"

void CutOutSelection() {
  const core::Rect r =
      core::SelectionRectangle(*globals::selectionStartPoint, *globals::selectionEndPoint);
  画板_副().SetWidth(r.width);
  画板_副().SetHeight(r.height);
  画板().CopyTo(画板_副(), r, 0, 0);
}
