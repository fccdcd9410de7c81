#pragma once
// The tool bar's shape: its buttons in one row (the tools, the swatches, the
// widths, the pin), or in two (the tools and the pin above, the swatches and
// the widths below) on a monitor too small for the one row beside the action bar.
#include "core/image.h"
#include "core/screens.h"

namespace core {

inline constexpr int kToolBarTools = 8;
inline constexpr int kToolBarSwatches = 6;
inline constexpr int kToolBarWidths = 3;
inline constexpr int kToolBarPins = 1;
inline constexpr int kToolBarButtons = kToolBarTools + kToolBarSwatches + kToolBarWidths + kToolBarPins;

// Button `index` (the tools, then the swatches, the widths and the pin) within
// the tool bar laid out in `rows` (1 or 2): 20 x 20 cells, 2 pixels in from
// the left and 3 from the top, the groups 4 pixels apart.
constexpr Rect ToolBarCell(int index, int rows) {
  constexpr int kCell = 20, kInLeft = 2, kInTop = 3, kGroupGap = 4;
  constexpr int kFirstPin = kToolBarTools + kToolBarSwatches + kToolBarWidths;
  const bool swatch = index >= kToolBarTools && index < kToolBarTools + kToolBarSwatches;
  const bool pin = index >= kFirstPin;
  const bool width = index >= kToolBarTools + kToolBarSwatches && !pin;
  if (rows == 1) {
    const int gap = swatch ? kGroupGap : width ? 2 * kGroupGap : pin ? 3 * kGroupGap : 0;
    return {kInLeft + kCell * index + gap, kInTop, kCell, kCell};
  }
  if (pin) return {kInLeft + kCell * kToolBarTools + kGroupGap, kInTop, kCell, kCell};
  if (!swatch && !width) return {kInLeft + kCell * index, kInTop, kCell, kCell};
  const int column = index - kToolBarTools;
  return {kInLeft + kCell * column + (width ? kGroupGap : 0), kInTop + kCell + kInTop, kCell,
          kCell};
}

// The whole bar: its furthest cells and as much again as the first lies in.
constexpr Size ToolBarSize(int rows) {
  int right = 0, bottom = 0;
  for (int i = 0; i < kToolBarButtons; ++i) {
    const Rect cell = ToolBarCell(i, rows);
    right = cell.left + cell.width > right ? cell.left + cell.width : right;
    bottom = cell.top + cell.height > bottom ? cell.top + cell.height : bottom;
  }
  return {right + 2, bottom + 3};
}

// Whether, on a monitor of `area`, PlaceToolBar puts a tool bar of `tools`
// wholly on it and clear of an action bar of `bar` wherever on it the action
// bar lies. False where the action bar itself does not fit.
bool ToolBarFitsBeside(Size area, int dpi, Size bar, Size tools);

// The rows the tool bar is laid out in for the capture: one where the one-row
// bar fits beside the action bar on every monitor the capture shows (so that
// every place of the tool bar stays as it was), otherwise two.
int ToolBarRows(const Screens& screens, Size bar);

}  // namespace core
