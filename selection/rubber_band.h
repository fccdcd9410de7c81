#pragma once
// Selecting: 画板 (and 画板1 while a new drag runs over it) from the press
// through the drag with its green outline to the release, and the ways into
// the Selected state.
#include "core/selection_rectangle.h"

void StartSelection(int x, int y, int modifiers);
// The pointer moved: a press becomes a drag beyond the drag distance, the
// outline and the aids follow.
void DrawRubberBand(int x, int y, int modifiers);
void EndSelection(int x, int y, int modifiers);
// The drag ends without a selection, its release still to come (the right
// button at (x, y), or the system took the mouse away).
void DropSelectionDragAt(int x, int y);
void DropSelectionDrag();
// The wheel steps out to the window around the offered one, or back in.
void StepOutFromOfferedWindow(int notches);

// Shows the selection the two points hold, with the action bar near `barAt`.
void EnterSelected(core::PointRecord barAt);
// 画板 with the frozen picture and the aids of selecting, 画板1 and the bar hidden.
void ShowSelectingBoards();
// Ctrl+A with nothing to keep: the whole screen is the selection.
void SelectWholeScreen();
