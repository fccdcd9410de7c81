#pragma once
// Where the selection aids go and what the arrow keys do to a selection: the
// portable arithmetic behind the action bar, the size readout and the loupe.
#include <array>
#include <vector>

#include "core/image.h"
#include "core/kept_image.h"
#include "core/overlay.h"
#include "core/selection_rectangle.h"

namespace core {

// The action bar's top-left corner: the release point when the bar fits there,
// otherwise moved left and up just enough to be wholly on the screen. A screen
// smaller than the bar keeps its top-left corner in view.
PointRecord PlaceActionBar(PointRecord release, Size bar, Size screen);

// The tool bar's top-left corner beside the action bar at `actionBar`: on
// its left in the same row, else on its right, else in the row below it,
// else in the row above it (with their right edges in line); the first of
// these that lies wholly on the screen and clear of `keepClear` (the size
// readout), else the first on the screen; on a screen too small for all of
// them, the row below moved up onto the screen.
inline constexpr int kBarGap = 4;
PointRecord PlaceToolBar(PointRecord actionBar, Size bar, Size tools, Size screen,
                         Rect keepClear);

struct SelectionPoints {
  PointRecord start;
  PointRecord end;
};

// One arrow-key step: the whole selection moved by (dx, dy), or with `resize`
// only its bottom-right corner. The points come back as the top-left and the
// bottom-right corner of the new rectangle, which stays within the screen; a
// resize never makes a selection with width or height empty.
SelectionPoints NudgeSelection(PointRecord start, PointRecord end, int dx, int dy, bool resize,
                               Size screen);

// The selection's outline as it shows over the picture: the pen's bands,
// each an overlay item of the pen's colour.
std::vector<OverlayItem> OutlineItems(Rect selection, Pen pen);

// The size readout of a selection: its width and height as text on a small
// dark label.
Image ReadoutLabel(Rect selection);

// Where that label goes: just above the selection's top-left corner, clear of
// the outline; inside the rectangle below the corner when there is no room
// above or to the left. Empty when neither place is on the screen.
Rect PlaceReadout(Rect selection, Size label, Size screen);

// The loupe: 15 x 15 pixels of the frozen picture around the pointer, each 8
// times enlarged, a frame round the centre pixel, and a caption with the
// pointer's position and the centre pixel's colour.
inline constexpr int kLoupeCells = 15;
inline constexpr int kLoupeZoom = 8;
inline constexpr int kLoupeGap = 20;  // from the pointer to the loupe's near corner
Size LoupeSize();
Image DrawLoupe(const Image& frozen, PointRecord pointer);

// Where the loupe goes: to the lower right of the pointer, flipped to the left
// at the right edge and upwards at the bottom edge, always within the screen.
// It covers the pointer's pixel only where every place on the screen would.
// Along a side where the screen is smaller than the loupe it starts at the
// screen's edge and is cut off at the far one.
Rect PlaceLoupe(PointRecord pointer, Size loupe, Size screen);

}  // namespace core
