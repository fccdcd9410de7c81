#pragma once
// The commands of the action bar and of the keyboard on 画板1.
void OkClicked();
void SaveAsClicked();
void BackClicked();
void DiscardClicked();
void SelectedPictureDoubleClicked(int x, int y, int modifiers);
void SelectedPictureKeyPressed(int key, int modifiers);
void SelectedPictureRightPressed(int x, int y, int modifiers);
