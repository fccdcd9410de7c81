#pragma once
// What shows over the frozen picture without ever entering it: the
// selection's outline, the size readout beside it, and the loupe near the
// pointer while selecting. They are the boards' overlays, drawn on the screen
// only, so that no saved or copied picture can hold them.

// Shows the aids of the capture's phase: the loupe while selecting; with the
// outline and the readout while dragging; the outline and the readout over
// the selected picture once selected. Only what changed is repainted.
void RefreshAids();
// Selecting: the pointer is at (x, y) of the board.
void FollowPointer(int x, int y);
// Takes the plain frozen picture for the loupe if it is not taken yet.
void KeepFrozenPicture();
// Tab while selecting.
void ToggleLoupe();
