#pragma once
// A selection once made, adjusted: its handles, edges and inside dragged with
// the mouse on 画板1, and the arrow keys.
#include "core/image.h"

// A press on a handle, an edge or the inside starts their drag: true then.
bool GripTakesPress(int x, int y);
// The pointer over 画板1 shows what a press there grips.
void ShowGripPointer(int x, int y);
void DragGripTo(int x, int y);
// The release: the selection stays as far as it was dragged.
void EndAdjustment();
// The drag is given up: the selection goes back to what it was at the press.
void DropAdjustment();

// The selection becomes `r` as if dragged there: its marks stay.
void AdjustSelectionTo(core::Rect r);

// An arrow key in Selected: true when `key` is one and the step was taken.
bool NudgeSelectionByKey(int key, int modifiers);
