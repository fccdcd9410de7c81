#pragma once
// Marks drawn on the selection before it leaves: the tool bar's choices, a
// drag that draws with the chosen tool, marks chosen, moved and deleted with
// no tool chosen, undo and redo. The marks are painted into 画板1's kept
// image, clipped to the selection, so that what is saved or copied from it
// holds them exactly as shown; the aids stay overlays.
#include <optional>

#include "core/image.h"
#include "core/marks/mark.h"

// A press in the Selected state: true when the marks took it (a tool draws,
// or a mark under the pointer is chosen and dragged), false when it is the
// selection's (its handles, edges and inside, or a new selection).
bool MarksTakePress(int x, int y);
// The press that just took the focus from the text field only ended the
// text: true once for it.
bool TakePressThatEndedText();
void ForgetTextEndedByPress();
// Over the selected picture: true when the pointer shows what a press of the marks does.
bool MarksShowPointer(int x, int y);
// A mark being drawn follows the pointer; kept at the release, dropped else.
void DrawDraft(int x, int y, int modifiers);
void KeepDraftAt(int x, int y, int modifiers);
void DropDraftMark();
// The chosen mark follows the pointer; the move ends where it is, or goes back.
void MoveChosenMark(int x, int y);
void EndMarkMove();
void PutMarkBack();
// The right button in Selected: true when it put a tool down or let go of a
// mark, false when no mark would be lost by going back.
bool MarksTakeRightPress();
// The keys of the marks: a tool's digit, undo, redo, delete.
void ChooseToolByKey(int key);
void UndoMark();
void RedoMark();
void DeleteChosenMark();
// Whatever the phase opened (the text field, a draft, a mark's move) is
// closed: the text and the draft are dropped, a moved mark stays.
void CloseWhatThePhaseOpened();

// The tool bar: choosing the chosen tool again puts it down.
void ChooseTool(core::marks::Tool tool);
void ChooseSwatch(core::marks::Swatch swatch);
void ChooseWidth(core::marks::Width width);
bool ToolChosen();

// A text still open becomes a mark; losing the focus ends it so too.
void EndTyping();
void EndTypingByFocusLoss();
// Esc in the field: its text is dropped.
void DropTyping();

// The selection went from `before` to `now`: the marks stay where they are
// and show clipped to it.
void MarksFollowSelection(core::Rect before, core::Rect now);
// A new selection or Back: no marks, nothing chosen, nothing being drawn
// (what the phase opened is closed first).
void ForgetMarks();
bool HasMarks();

// The tool bar beside the action bar, wherever that is now.
void PlaceToolBar();
// The same, shown with the choices latched.
void ShowToolBar();
