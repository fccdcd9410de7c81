#pragma once
// The selection aids: the size readout beside the selection, the loupe near
// the pointer while selecting, and the arrow keys that move or resize the
// selection once it is made. They show on the screen only.

// Selecting: the loupe at the pointer, with the readout while dragging.
void ShowSelectingAids(int x, int y);
// Takes the plain frozen picture for the loupe if it is not taken yet: called
// while the selecting board holds nothing but that picture.
void KeepFrozenPicture();
void HideSelectingAids();
// Tab while selecting.
void ToggleLoupe();

// Selected: the readout beside the selection on the selected picture.
void ShowSelectedReadout();
void HideSelectedReadout();

// An arrow key in Selected: true when `key` is one and the step was taken.
bool NudgeSelectionByKey(int key, int modifiers);
