#pragma once
// Every input the capture knows, and the one place that decides what each
// does in each phase (inputs.cpp). The handlers bound to the capture
// window's units only turn their event into an input and deliver it.

enum class Input {
  // The mouse over the picture (画板, or 画板1 once a selection is shown).
  LeftPressed,
  MouseMoved,
  LeftReleased,
  MouseLost,  // the system took the mouse away during a press
  DoubleClicked,
  RightPressed,
  RightPressedBesideBars,  // on the window itself, around the bars
  WheelTurned,
  // The keys the program knows, as the focused board receives them.
  Enter,
  Tab,
  SelectAll,  // Ctrl+A
  Arrow,
  ToolKey,  // 1 to 8, on the row or the keypad
  Undo,
  Redo,
  Delete,
  CopyColour,         // C: the colour under the pointer as "#RRGGBB"
  CopyColourNumbers,  // Shift+C: as "R, G, B"
  EscWithModifier,  // a plain Esc closes the window before any board sees it
  OtherKey,
  // The tool bar.
  ToolChosen,
  SwatchChosen,
  WidthChosen,
  // The text field: Ctrl+Enter, the focus gone, Esc.
  TextEnded,
  TextLeft,
  TextDropped,
  // The action bar and the copy hotkey.
  Ok,
  SaveAs,
  Back,
  Discard,
  Copy,
  Pin,  // F3 or the tool bar's pin button
  // The capture window came to the front or went behind another.
  Activated,
  Deactivated,
  // The windows on the screen with the picture were all found.
  WindowsFound,
};
inline constexpr int kInputCount = static_cast<int>(Input::WindowsFound) + 1;

// What comes with an input: the pointer's place and the modifier keys; the
// key code, the notches, or the tool, swatch or width chosen.
struct InputArgs {
  int x = 0;
  int y = 0;
  int modifiers = 0;
  int value = 0;
};

// Decides and does what `input` does in the capture's present phase.
void Deliver(Input input, InputArgs args = {});

// Which input a key press on a board is.
Input KeyInput(int key, int modifiers);

// The handlers bound in the capture window's template.
void PicturePressed(int x, int y, int modifiers);
void PictureMoved(int x, int y, int modifiers);
void PictureReleased(int x, int y, int modifiers);
void PictureMouseLost();
void PictureDoubleClicked(int x, int y, int modifiers);
void PictureRightPressed(int x, int y, int modifiers);
void PictureWheelTurned(int notches, int modifiers);
void PictureKeyPressed(int key, int modifiers);
void CaptureWindowRightPressed();
void CaptureWindowActivated();
void CaptureWindowDeactivated();
void CopyHotkeyPressed(int hotkeyId, int unused);
void OkClicked();
void SaveAsClicked();
void BackClicked();
void DiscardClicked();
void PinClicked();
void TextFieldEnded();
void TextFieldLeft();
void TextFieldDropped();
void CaptureWindowWindowsFound();
