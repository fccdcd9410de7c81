#pragma once
// A selection once made, adjusted: its handles, edges and inside dragged with
// the mouse on 画板1, and the arrow keys. A press outside it starts a new one.
#include "core/image.h"

void SelectedPicturePressed(int x, int y, int modifiers);
void SelectedPictureMoved(int x, int y, int modifiers);
void SelectedPictureReleased(int x, int y, int modifiers);
void SelectedPictureMouseLost();
// The right button during a drag of a handle, an edge or the inside: the
// selection goes back to what it was at the press.
void DropAdjustment();

// The selection becomes `r` as if dragged there: its marks stay.
void AdjustSelectionTo(core::Rect r);

// An arrow key in Selected: true when `key` is one and the step was taken.
bool NudgeSelectionByKey(int key, int modifiers);
