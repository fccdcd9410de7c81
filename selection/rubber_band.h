#pragma once
// Selecting: the mouse handlers of 画板 (and of 画板1 while a new drag runs
// over it), from the press through the drag with its green outline to the
// release, and the ways into the Selected state.
#include "core/selection_rectangle.h"

void StartSelection(int x, int y, int modifiers);
void DrawRubberBand(int x, int y, int modifiers);
void EndSelection(int x, int y, int modifiers);
void SelectingRightPressed(int x, int y, int modifiers);
// The system took the mouse away during a press: a drag ends as the right
// button ends it.
void DropSelectionDrag();
// Tab shows or hides the loupe; Ctrl+A selects the whole screen.
void SelectingKeyPressed(int key, int modifiers);
// The wheel steps out to the window around the offered one, or back in.
void SelectingWheelTurned(int notches, int modifiers);

// Shows the selection the two points hold, with the action bar near `barAt`.
void EnterSelected(core::PointRecord barAt);
// 画板 with the frozen picture and the aids of selecting, 画板1 and the bar hidden.
void ShowSelectingBoards();
// Ctrl+A, in either state.
void SelectWholeScreen();
// Ctrl+A and Tab, for the key handlers of both boards: true when `key` was one of them.
bool SelectionKey(int key, int modifiers);
