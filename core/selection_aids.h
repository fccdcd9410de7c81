#pragma once
// Where the selection aids go and what the arrow keys do to a selection: the
// portable arithmetic behind the action bar, the size readout and the loupe.
// Every place is in client coordinates of the capture window and lies on the
// monitor under the point it is placed for (Screens::AreaAt); the fixed sizes
// (gaps, the loupe's cells) are given at 96 DPI and scaled to that monitor.
#include <array>
#include <vector>

#include "core/image.h"
#include "core/kept_image.h"
#include "core/overlay.h"
#include "core/screens.h"
#include "core/selection_rectangle.h"

namespace core {

// The action bar's top-left corner: the release point when the bar fits there,
// otherwise moved left and up just enough to be wholly on the release point's
// monitor. A monitor smaller than the bar keeps its top-left corner in view.
PointRecord PlaceActionBar(PointRecord release, Size bar, const Screens& screens);

// The tool bar's top-left corner beside the action bar at `actionBar`: on
// its left in the same row, else on its right, else in the row below it,
// else in the row above it (with their right edges in line); the first of
// these that lies wholly on the action bar's monitor and clear of `keepClear`
// (the size readout), else the first on the monitor; on a monitor too small
// for all of them, the row below moved up onto it.
inline constexpr int kBarGap = 4;  // at 96 DPI
PointRecord PlaceToolBar(PointRecord actionBar, Size bar, Size tools, const Screens& screens,
                         Rect keepClear);

struct SelectionPoints {
  PointRecord start;
  PointRecord end;
};

// One arrow-key step: the whole selection moved by (dx, dy), or with `resize`
// only its bottom-right corner. The points come back as the top-left and the
// bottom-right corner of the new rectangle, which stays within what the
// capture shows (a selection may span monitors); a resize never makes a
// selection with width or height empty.
SelectionPoints NudgeSelection(PointRecord start, PointRecord end, int dx, int dy, bool resize,
                               const Screens& screens);

// The selection's outline as it shows over the picture: the pen's bands,
// each an overlay item of the pen's colour.
std::vector<OverlayItem> OutlineItems(Rect selection, Pen pen);

// The size readout of a selection: its width and height as text on a small
// dark label.
Image ReadoutLabel(Rect selection);

// Where that label goes: just above the selection's top-left corner, clear of
// the outline; inside the rectangle below the corner when there is no room
// above or to the left. Both on the monitor under the selection's top-left
// corner; empty when neither place is on it.
Rect PlaceReadout(Rect selection, Size label, const Screens& screens);

// The loupe: 15 x 15 pixels of the frozen picture around the pointer, each 8
// times enlarged at 96 DPI (Scale(8, dpi) times on a monitor of `dpi`), a
// frame round the centre pixel, and a caption with the pointer's position and
// the centre pixel's colour.
inline constexpr int kLoupeCells = 15;
inline constexpr int kLoupeZoom = 8;
inline constexpr int kLoupeGap = 20;  // from the pointer to the loupe's near corner, at 96 DPI
Size LoupeSize(int dpi);
Image DrawLoupe(const Image& frozen, PointRecord pointer, int dpi);

// Where the loupe goes: to the lower right of the pointer, flipped to the left
// at the right edge and upwards at the bottom edge, always within the
// pointer's monitor. It covers the pointer's pixel only where every place on
// the monitor would. Along a side where the monitor is smaller than the loupe
// it starts at the monitor's edge and is cut off at the far one.
Rect PlaceLoupe(PointRecord pointer, Size loupe, const Screens& screens);

}  // namespace core
