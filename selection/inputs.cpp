/*
 * Turns the mouse, key, button, text field and window events of a capture into an Input and runs
 * the one reaction a table holds for that input in the present phase. The handlers at the end pack
 * their event into InputArgs and call Deliver, which looks up the row by input and the column by
 * Capture().phase. The reactions are thin: they unpack the arguments and call the selection, grip,
 * marking and command functions, and these move the phase on, so the next input may read another
 * column. No state is kept here; the phase and the marks live in Capture().
 */
#include "selection/inputs.h"

#include <array>

#include "capture/capture_window.h"
#include "capture/copy_hotkey.h"
#include "capture/tool_bar.h"
#include "core/marks/mark.h"
#include "runtime/runtime.h"
#include "selection/adjust.h"
#include "selection/aids.h"
#include "selection/capture_state.h"
#include "selection/commands.h"
#include "selection/marking.h"
#include "selection/rubber_band.h"

namespace {

using Reaction = void (*)(const InputArgs&);

// -- what the inputs do, named as the table reads them

void Ignore(const InputArgs&) {}
// Ends the program at once with exit code 0: nothing is saved and no notice is shown, unlike the
// ways out through Conclude.
void End(const InputArgs&) { rt::EndProgram(0); }

void Start(const InputArgs& a) { StartSelection(a.x, a.y, a.modifiers); }
// The table runs this in Idle and DragDropped too, with no drag under way, and Release likewise.
// The functions they call must cope with a move or a release that belongs to no drag.
void Band(const InputArgs& a) { DrawRubberBand(a.x, a.y, a.modifiers); }
void Release(const InputArgs& a) { EndSelection(a.x, a.y, a.modifiers); }
// The right button brings the pointer's place with it. MouseLost is delivered without arguments,
// so DropDrag must not use a.x and a.y: they would read 0, 0.
void DropDragAt(const InputArgs& a) { DropSelectionDragAt(a.x, a.y); }
void DropDrag(const InputArgs&) { DropSelectionDrag(); }
void StepOut(const InputArgs& a) { StepOutFromOfferedWindow(a.value); }
void Loupe(const InputArgs&) { ToggleLoupe(); }
void WholeScreen(const InputArgs&) { SelectWholeScreen(); }

// A press on the shown selection: it ends the text the field held, or goes
// to the marks, then to the grips; outside, where no mark would be lost, it
// starts a new selection over 画板1.
void PressSelection(const InputArgs& a) {
  // Must come first. When a press takes the focus from the text field, TextLeft arrives before it
  // and has already moved the phase from Typing to Selected, so the press lands here. Without this
  // test it would act a second time: with the Text tool still chosen, a press inside the selection
  // would open another field.
  if (TakePressThatEndedText()) return;
  // A false answer can still have changed something: with no tool chosen, a press that hits no
  // mark lets go of the chosen one before the grips are asked.
  if (MarksTakePress(a.x, a.y)) return;
  if (GripTakesPress(a.x, a.y)) return;
  // Reached when neither a mark nor a grip took the press. With marks present the press does
  // nothing, since a new selection would lose them.
  if (HasMarks()) return;
  图片框().SetVisible(false);
  图片框_工具().SetVisible(false);
  StartSelection(a.x, a.y, a.modifiers);
}
// The press does no more than end the text. EndTyping enters Selected, but Deliver has already
// picked its reaction, so the same press does not go on to PressSelection.
void PressWhileTyping(const InputArgs&) { EndTyping(); }

void Hover(const InputArgs& a) {
  ForgetTextEndedByPress();  // whatever took the focus, it was no press on the board
  // Marks are asked before grips, in the same order as in PressSelection, so that the pointer
  // announces what a press there would do.
  if (!MarksShowPointer(a.x, a.y)) ShowGripPointer(a.x, a.y);
}
void Grip(const InputArgs& a) { DragGripTo(a.x, a.y); }
void GripReleased(const InputArgs&) { EndAdjustment(); }
void GripDropped(const InputArgs&) { DropAdjustment(); }
void Draft(const InputArgs& a) { DrawDraft(a.x, a.y, a.modifiers); }
// Draws once more to the place of release before keeping, so the mark ends where the button came
// up. Without Shift, a press at 10, 10 released at 10, 40 leaves no rectangle, as its width is 0,
// but does leave an arrow.
void DraftKept(const InputArgs& a) { KeepDraftAt(a.x, a.y, a.modifiers); }
void DraftDropped(const InputArgs&) { DropDraftMark(); }
// The mark is moved by the whole way from the press, not from the last move: pressed at 100, 100
// with the pointer now at 130, 90, the offset is 30, -10. MarkBack relies on this and puts the
// mark back with an offset of 0, 0.
void MarkMoved(const InputArgs& a) { MoveChosenMark(a.x, a.y); }
void MarkPlaced(const InputArgs&) { EndMarkMove(); }
void MarkBack(const InputArgs&) { PutMarkBack(); }

// With no tool the second click of a double-click saves; with one, its press
// was that tool's second click already.
void DoubleClick(const InputArgs&) {
  if (!ToolChosen()) SaveToDefaultPath();
}
// The right button never throws marks away; with none it is Back.
void RightOnSelection(const InputArgs&) {
  // As for the left button: a press that has just ended the text by taking the focus must not also
  // put the tool down or go back.
  if (TakePressThatEndedText()) return;
  // The marks decline only when there is neither a tool nor a mark. With a tool chosen and no
  // marks, the first right press puts the tool down and the second goes back.
  if (!MarksTakeRightPress()) GoBack();
}
void TextKept(const InputArgs&) { EndTyping(); }
// Keeps the text as TextKept does, but also notes that a press may follow, which
// TakePressThatEndedText then swallows.
void TextLost(const InputArgs&) { EndTypingByFocusLoss(); }
// Closes the field without adding a mark; what was typed is lost.
void TextDropped(const InputArgs&) { DropTyping(); }

// Also runs while typing. The text need not be ended here, because CutOut does so before it cuts
// the picture out.
void Save(const InputArgs&) { SaveToDefaultPath(); }
void SaveNamed(const InputArgs&) { SaveAs(); }
// From Typing, GoBack closes the field without turning its text into a mark.
void Back(const InputArgs&) { GoBack(); }
void Copy(const InputArgs&) { CopyToClipboard(); }
// The text being typed is ended first: it is part of what is pinned.
void PinIt(const InputArgs&) { PinSelection(); }
// Ctrl+A keeps the marks: the selection widens as a drag of its handles would.
void SelectAllKeepingMarks(const InputArgs&) {
  if (HasMarks()) {
    AdjustSelectionTo(CapturedScreen());
  } else {
    SelectWholeScreen();
  }
}
void ColourHex(const InputArgs&) { CopyColourUnderPointer(core::ColourForm::Hex); }
void ColourNumbers(const InputArgs&) { CopyColourUnderPointer(core::ColourForm::Numbers); }
void Nudge(const InputArgs& a) { NudgeSelectionByKey(a.value, a.modifiers); }
// Passes on the key code, not a tool number; ChooseToolByKey does the conversion. Codes 0x33 and
// 0x63, the 3 of the row and of the keypad, both give tool 2, counted from 0. Choosing the tool
// already in use puts it down.
void Tool(const InputArgs& a) { ChooseToolByKey(a.value); }
void UndoOne(const InputArgs&) { UndoMark(); }
void RedoOne(const InputArgs&) { RedoMark(); }
void DeleteChosen(const InputArgs&) { DeleteChosenMark(); }
// Here the value is the tool's own number, and the cast checks nothing, so the sender must pass a
// valid one. The same holds for the swatch and the width, whose numbers index tables. While
// typing, a new tool ends the text first, whereas a swatch or a width changes the open field.
void PickTool(const InputArgs& a) { ChooseTool(static_cast<core::marks::Tool>(a.value)); }
void PickSwatch(const InputArgs& a) { ChooseSwatch(static_cast<core::marks::Swatch>(a.value)); }
void PickWidth(const InputArgs& a) { ChooseWidth(static_cast<core::marks::Width>(a.value)); }
void Front(const InputArgs&) { TakeCopyHotkeyOnActivation(); }
// The windows found after the first frame: the offer under the pointer where
// it rests is brought up to date (the windows are taken when an offer is next
// made, whatever the phase).
void Offer(const InputArgs&) { RefreshAids(); }
// Another window in front has the mouse: a drag ends as when the mouse is taken away.
void Behind(const InputArgs&) {
  LendCopyHotkey();
  // Deliver reads the phase anew, so the MouseLost row decides: a selection drag, a grip, a draft
  // or a moving mark is dropped, and in the other phases nothing happens.
  Deliver(Input::MouseLost);
}

// A row of the table. The reactions stand in the order of CapturePhase, whose number is the index
// into them. The check below finds a missing entry but not two swapped ones, so a new phase needs
// its column at the matching place in each row.
struct Row {
  Input input;
  std::array<Reaction, kPhaseCount> in;
};

// What each input does in each phase. Every drag ends the same way whether
// the right button or the system ends it; Ctrl+A waits for a drag's release;
// no key, button or click throws marks away but Back and Discard.
// clang-format off
constexpr Row kInputs[] = {
//  input                          Idle         Pressed      Dragging     DragDropped  Selected        Adjusting    Marking       MovingMark   Typing            Reporting
  {Input::LeftPressed,            {Start,       Ignore,      Ignore,      Start,       PressSelection, Ignore,      Ignore,       Ignore,      PressWhileTyping, Ignore}},
  {Input::MouseMoved,             {Band,        Band,        Band,        Band,        Hover,          Grip,        Draft,        MarkMoved,   Ignore,           Ignore}},
  {Input::LeftReleased,           {Release,     Release,     Release,     Release,     Ignore,         GripReleased, DraftKept,   MarkPlaced,  Ignore,           Ignore}},
  {Input::MouseLost,              {Ignore,      DropDrag,    DropDrag,    Ignore,      Ignore,         GripDropped, DraftDropped, MarkBack,    Ignore,           Ignore}},
  {Input::DoubleClicked,          {Ignore,      Ignore,      Ignore,      Ignore,      DoubleClick,    DoubleClick, Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::RightPressed,           {End,         DropDragAt,  DropDragAt,  End,         RightOnSelection, GripDropped, DraftDropped, MarkBack,  TextKept,         Ignore}},
  {Input::RightPressedBesideBars, {Ignore,      Ignore,      Ignore,      Ignore,      RightOnSelection, GripDropped, DraftDropped, MarkBack,  TextKept,         Ignore}},
  {Input::WheelTurned,            {StepOut,     Ignore,      Ignore,      Ignore,      Ignore,         Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::Enter,                  {Ignore,      Ignore,      Ignore,      Ignore,      Save,           Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::Tab,                    {Loupe,       Loupe,       Loupe,       Loupe,       Loupe,          Loupe,       Loupe,        Loupe,       Ignore,           Ignore}},
  {Input::SelectAll,              {WholeScreen, Ignore,      Ignore,      WholeScreen, SelectAllKeepingMarks, Ignore, Ignore,     Ignore,      Ignore,           Ignore}},
  {Input::Arrow,                  {Ignore,      Ignore,      Ignore,      Ignore,      Nudge,          Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::ToolKey,                {Ignore,      Ignore,      Ignore,      Ignore,      Tool,           Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::Undo,                   {Ignore,      Ignore,      Ignore,      Ignore,      UndoOne,        Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::Redo,                   {Ignore,      Ignore,      Ignore,      Ignore,      RedoOne,        Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::Delete,                 {Ignore,      Ignore,      Ignore,      Ignore,      DeleteChosen,   Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::CopyColour,             {ColourHex,   ColourHex,   ColourHex,   ColourHex,   Ignore,         Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::CopyColourNumbers,      {ColourNumbers, ColourNumbers, ColourNumbers, ColourNumbers, Ignore,   Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::EscWithModifier,        {Ignore,      Ignore,      Ignore,      Ignore,      End,            End,         End,          End,         Ignore,           Ignore}},
  {Input::OtherKey,               {Ignore,      Ignore,      Ignore,      Ignore,      Ignore,         Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
  {Input::ToolChosen,             {Ignore,      Ignore,      Ignore,      Ignore,      PickTool,       Ignore,      Ignore,       Ignore,      PickTool,         Ignore}},
  {Input::SwatchChosen,           {Ignore,      Ignore,      Ignore,      Ignore,      PickSwatch,     Ignore,      Ignore,       Ignore,      PickSwatch,       Ignore}},
  {Input::WidthChosen,            {Ignore,      Ignore,      Ignore,      Ignore,      PickWidth,      Ignore,      Ignore,       Ignore,      PickWidth,        Ignore}},
  {Input::TextEnded,              {Ignore,      Ignore,      Ignore,      Ignore,      Ignore,         Ignore,      Ignore,       Ignore,      TextKept,         Ignore}},
  {Input::TextLeft,               {Ignore,      Ignore,      Ignore,      Ignore,      Ignore,         Ignore,      Ignore,       Ignore,      TextLost,         Ignore}},
  {Input::TextDropped,            {Ignore,      Ignore,      Ignore,      Ignore,      Ignore,         Ignore,      Ignore,       Ignore,      TextDropped,      Ignore}},
  {Input::Ok,                     {Ignore,      Ignore,      Ignore,      Ignore,      Save,           Ignore,      Ignore,       Ignore,      Save,             Ignore}},
  {Input::SaveAs,                 {Ignore,      Ignore,      Ignore,      Ignore,      SaveNamed,      Ignore,      Ignore,       Ignore,      SaveNamed,        Ignore}},
  {Input::Back,                   {Ignore,      Ignore,      Ignore,      Ignore,      Back,           Ignore,      Ignore,       Ignore,      Back,             Ignore}},
  {Input::Discard,                {Ignore,      Ignore,      Ignore,      Ignore,      End,            Ignore,      Ignore,       Ignore,      End,              Ignore}},
  {Input::Copy,                   {Copy,        Copy,        Copy,        Copy,        Copy,           Copy,        Copy,         Copy,        Copy,             Ignore}},
  {Input::Pin,                    {Ignore,      Ignore,      Ignore,      Ignore,      PinIt,          Ignore,      Ignore,       Ignore,      PinIt,            Ignore}},
  {Input::Activated,              {Front,       Front,       Front,       Front,       Front,          Front,       Front,        Front,       Front,            Ignore}},
  {Input::Deactivated,            {Behind,      Behind,      Behind,      Behind,      Behind,         Behind,      Behind,       Behind,      Behind,           Ignore}},
  {Input::WindowsFound,           {Offer,       Offer,       Ignore,      Offer,       Ignore,         Ignore,      Ignore,       Ignore,      Ignore,           Ignore}},
};
// clang-format on

constexpr bool EveryInputHasItsRowInOrder() {
  // Compared first, so that the loop cannot read past the end of a table that is too short.
  if (std::size(kInputs) != kInputCount) return false;
  for (int i = 0; i < kInputCount; ++i) {
    // Deliver uses the input's number as the row index, so a row in the wrong place would answer
    // for another input.
    if (kInputs[i].input != static_cast<Input>(i)) return false;
    for (const Reaction r : kInputs[i].in) {
      // A row with too few entries compiles, its rest filled with null pointers, and Deliver calls
      // without testing for null.
      if (r == nullptr) return false;
    }
  }
  return true;
}
// An input added to the enum without its row stops the build. kInputCount is taken from
// WindowsFound, so a new input must stand before that one to be counted.
static_assert(EveryInputHasItsRowInOrder(), "one full row per input, in the order of Input");

constexpr int kTab = 9, kEnter = 13, kEsc = 27, kDelete = 0x2E;
// The arrow codes run without a gap: left 37, up 38, right 39, down 40. One range test therefore
// covers them.
constexpr int kLeft = 37, kDown = 40;
constexpr int kKey1 = 0x31, kNumpad1 = 0x61;
constexpr int kKeyA = 0x41, kKeyC = 0x43, kKeyY = 0x59, kKeyZ = 0x5A;
constexpr int kF3 = 0x72;

// True for a plain digit that names a tool, on the row or the keypad. Ctrl+1 is refused and ends
// up as OtherKey. ChooseToolByKey tests the same two ranges to find the tool, so both must change
// together.
bool ToolDigit(int key, int modifiers) {
  if (modifiers != 0) return false;
  for (const int first : {kKey1, kNumpad1}) {
    if (key >= first && key < first + core::marks::kToolCount) return true;
  }
  return false;
}

}  // namespace

// The phase is read once, before the call. A reaction may change it, or deliver a further input as
// Behind does, without affecting the choice already made.
void Deliver(Input input, InputArgs args) {
  kInputs[static_cast<int>(input)].in[static_cast<int>(Capture().phase)](args);
}

// Looks at the key and modifiers only; whether the input does anything now is left to the table.
// Where modifiers are compared, the match is exact: Ctrl+Shift+A is OtherKey, not SelectAll.
// Ctrl+C is OtherKey here too, since copying arrives through CopyHotkeyPressed.
Input KeyInput(int key, int modifiers) {
  if (key == kEnter) return Input::Enter;  // with or without Ctrl, Shift or Alt
  if (key == kEsc) return Input::EscWithModifier;
  if (key == kTab) return Input::Tab;
  if (key == kKeyA && modifiers == rt::kCtrl) return Input::SelectAll;
  // Modifiers are not tested, because they travel on to NudgeSelectionByKey along with the key
  // code.
  if (key >= kLeft && key <= kDown) return Input::Arrow;
  if (ToolDigit(key, modifiers)) return Input::ToolKey;
  if (key == kKeyZ && modifiers == rt::kCtrl) return Input::Undo;
  if ((key == kKeyY && modifiers == rt::kCtrl) || (key == kKeyZ && modifiers == (rt::kCtrl | rt::kShift))) {
    return Input::Redo;
  }
  if (key == kDelete) return Input::Delete;
  if (key == kKeyC && modifiers == 0) return Input::CopyColour;
  if (key == kKeyC && modifiers == rt::kShift) return Input::CopyColourNumbers;
  if (key == kF3 && modifiers == 0) return Input::Pin;
  return Input::OtherKey;
}

void PicturePressed(int x, int y, int modifiers) { Deliver(Input::LeftPressed, {x, y, modifiers}); }
void PictureMoved(int x, int y, int modifiers) { Deliver(Input::MouseMoved, {x, y, modifiers}); }
void PictureReleased(int x, int y, int modifiers) { Deliver(Input::LeftReleased, {x, y, modifiers}); }
void PictureMouseLost() { Deliver(Input::MouseLost); }
void PictureDoubleClicked(int x, int y, int modifiers) { Deliver(Input::DoubleClicked, {x, y, modifiers}); }
void PictureRightPressed(int x, int y, int modifiers) { Deliver(Input::RightPressed, {x, y, modifiers}); }
// The wheel passes no place: x and y stay 0, and value carries the notches.
void PictureWheelTurned(int notches, int modifiers) {
  Deliver(Input::WheelTurned, {.modifiers = modifiers, .value = notches});
}
void PictureKeyPressed(int key, int modifiers) {
  // The raw key code goes along in value, since Arrow and ToolKey stand for several keys and their
  // reactions must know which one it was.
  Deliver(KeyInput(key, modifiers), {.modifiers = modifiers, .value = key});
}
// Kept apart from a right press on the picture because the two differ before a selection: there
// the picture's press ends the program or drops the drag, while this one does nothing. From
// Selected on, their rows are alike.
void CaptureWindowRightPressed() { Deliver(Input::RightPressedBesideBars); }
void CaptureWindowActivated() { Deliver(Input::Activated); }
void CaptureWindowDeactivated() { Deliver(Input::Deactivated); }
void CopyHotkeyPressed(int, int) { Deliver(Input::Copy); }
void OkClicked() { Deliver(Input::Ok); }
void SaveAsClicked() { Deliver(Input::SaveAs); }
void BackClicked() { Deliver(Input::Back); }
void DiscardClicked() { Deliver(Input::Discard); }
void PinClicked() { Deliver(Input::Pin); }
void TextFieldEnded() { Deliver(Input::TextEnded); }
// Only the Typing column reacts, so a loss of focus reported after the field's phase has ended
// changes nothing.
void TextFieldLeft() { Deliver(Input::TextLeft); }
void TextFieldDropped() { Deliver(Input::TextDropped); }
// Refreshes the offer in Idle, Pressed and DragDropped. From Dragging on, the selection no longer
// depends on an offered window, and the input is ignored.
void CaptureWindowWindowsFound() { Deliver(Input::WindowsFound); }
