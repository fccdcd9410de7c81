#pragma once
// Marks drawn on the selection before it leaves: the tool bar's choices, a
// drag that draws with the chosen tool, marks chosen, moved and deleted with
// no tool chosen, undo and redo. The marks are painted into 画板1's kept
// image, clipped to the selection, so that what is saved or copied from it
// holds them exactly as shown; the aids stay overlays.
#include <optional>

#include "core/image.h"
#include "core/marks/mark.h"

// 画板1's mouse and keys in the Selected state: true when marking took the
// event, false when it is the selection's (its handles, a new selection).
bool MarkingPressed(int x, int y, int modifiers);
bool MarkingMoved(int x, int y, int modifiers);
bool MarkingReleased(int x, int y, int modifiers);
bool MarkingMouseLost();
bool MarkingRightPressed();
bool MarkingKey(int key, int modifiers);

// The tool bar: choosing the chosen tool again puts it down.
void ChooseTool(core::marks::Tool tool);
void ChooseSwatch(core::marks::Swatch swatch);
void ChooseWidth(core::marks::Width width);
bool ToolChosen();

// The text field's events.
void TextFieldEnded();
void TextFieldLeft();
void TextFieldDropped();
// A text still open becomes a mark, as when the field loses the focus.
void EndTyping();

// The selection went from `before` to `now`: the marks stay where they are
// and show clipped to it.
void MarksFollowSelection(core::Rect before, core::Rect now);
// A new selection or Back: no marks, nothing chosen, nothing being drawn.
void ForgetMarks();
bool HasMarks();
// The chosen mark's box, for its handles among the aids.
std::optional<core::Rect> ChosenMarkBounds();

// The tool bar beside the action bar, wherever that is now.
void PlaceToolBar();
// The same, shown with the choices latched.
void ShowToolBar();
