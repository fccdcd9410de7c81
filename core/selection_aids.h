#pragma once
// Where the selection aids go and what the arrow keys do to a selection: the
// portable arithmetic behind the action bar, the size readout and the loupe.
#include "core/image.h"
#include "core/selection_rectangle.h"

namespace core {

struct Size {
  int width = 0;
  int height = 0;
};

// The action bar's top-left corner: the release point when the bar fits there,
// otherwise moved left and up just enough to be wholly on the screen. A screen
// smaller than the bar keeps its top-left corner in view.
PointRecord PlaceActionBar(PointRecord release, Size bar, Size screen);

}  // namespace core
