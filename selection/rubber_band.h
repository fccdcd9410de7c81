#pragma once
// Mouse handlers of 画板: press, drag with a green outline, release.
void StartSelection(int x, int y, int modifiers);
void DrawRubberBand(int x, int y, int modifiers);
void EndSelection(int x, int y, int modifiers);
void SelectingRightPressed(int x, int y, int modifiers);
// The system took the mouse away during a press: a drag ends as the right
// button ends it.
void DropSelectionDrag();
// Tab shows or hides the loupe.
void SelectingKeyPressed(int key, int modifiers);
