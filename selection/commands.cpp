#include "selection/commands.h"

#include "capture/capture_window.h"
#include "capture/copy_hotkey.h"
#include "output/clipboard.h"
#include "output/cut_out.h"
#include "output/default_file_path.h"
#include "output/save_selection.h"
#include "runtime/runtime.h"
#include "selection/adjust.h"
#include "selection/aids.h"
#include "selection/capture_state.h"
#include "selection/conclude.h"
#include "selection/marking.h"
#include "selection/offered_window.h"
#include "selection/rubber_band.h"

namespace {
constexpr int kEnter = 13;
constexpr int kEsc = 27;

void SaveToDefaultPath() {
  const std::wstring path = MakeDefaultFilePath();
  SaveSelectionToFile(path, SaveTarget::DefaultName);
}

// Before a drag the offered window (or the whole screen); from a drag on the selection.
core::Rect RectangleToOutput() {
  switch (Capture().phase) {
    case CapturePhase::Idle:
    case CapturePhase::Pressed:
    case CapturePhase::DragDropped:
      return OfferedRectangle();
    default:
      return Capture().Selection();
  }
}

// Before a drag from the frozen picture; from a selection with its marks, a
// text still being typed included.
void CutOut() {
  EndTyping();
  const CapturePhase phase = Capture().phase;
  const bool selecting = phase == CapturePhase::Idle || phase == CapturePhase::Pressed ||
                         phase == CapturePhase::Dragging || phase == CapturePhase::DragDropped;
  CutOutSelection(selecting ? 画板() : 画板1(), RectangleToOutput(), 画板_副());
}
}  // namespace

void SaveSelectionToFile(std::wstring_view path, SaveTarget target) {
  CutOut();
  Conclude(SavePictureToFile(画板_副(), path, target));
}

void CopySelectionToClipboard(int, int) {
  CutOut();
  Conclude(CopyPictureToClipboard(画板_副(), CaptureWindow().native()));
}

void OkClicked() { SaveToDefaultPath(); }

// With a tool chosen the second click of a double-click draws as the first
// did (a second numbered step, say); with none it saves.
void SelectedPictureDoubleClicked(int x, int y, int modifiers) {
  if (ToolChosen()) {
    SelectedPicturePressed(x, y, modifiers);
    return;
  }
  const CapturePhase phase = Capture().phase;
  if (phase == CapturePhase::Selected || phase == CapturePhase::Adjusting) SaveToDefaultPath();
}

// Only Esc held with Ctrl, Shift or Alt arrives here: a plain Esc is taken by
// the window, which closes. The arrow keys move the selection.
void SelectedPictureKeyPressed(int key, int modifiers) {
  if (key == kEsc) rt::EndProgram(0);
  if (SelectionKey(key, modifiers)) return;
  if (Capture().phase != CapturePhase::Selected) return;  // a new drag runs over 画板1
  if (MarkingKey(key, modifiers)) return;
  if (NudgeSelectionByKey(key, modifiers)) return;
  if (key == kEnter) SaveToDefaultPath();
}

void SaveAsClicked() {
  // Looked up when first needed: nothing that can wait runs before the
  // frozen picture is on the screen.
  通用对话框().SetInitialFolder(rt::SpecialFolder(rt::kDesktopFolder));
  bool confirmed = false;
  {
    // Ctrl+C in the dialog copies the dialog's text, not the picture.
    const CopyHotkeyAwayForDialog away;
    confirmed = 通用对话框().Open();
  }
  if (!confirmed) return;  // cancelled: still Selected, nothing changed
  const std::wstring path = 通用对话框().FileName();
  SaveSelectionToFile(path, SaveTarget::ChosenName);
}

void BackClicked() {
  EnterPhase(CapturePhase::Idle);
  // The pointer is over the action bar: the aids show again once it moves over the picture.
  Capture().lastPointer.reset();
  ShowSelectingBoards();
}

void DiscardClicked() { rt::EndProgram(0); }

// Ctrl+C and a drag belong to the capture only while it is in front.
void CaptureWindowActivated() { TakeBackCopyHotkey(); }

void CaptureWindowDeactivated() {
  LendCopyHotkey();
  DropSelectionDrag();
}

// Back, as anywhere in the Selected state; during a drag of a handle it drops
// that adjustment, during a new drag over 画板1 that drag.
void SelectedPictureRightPressed(int x, int y, int modifiers) {
  if (MarkingRightPressed()) return;
  switch (Capture().phase) {
    case CapturePhase::Selected:
      BackClicked();
      return;
    case CapturePhase::Adjusting:
      DropAdjustment();
      return;
    default:
      SelectingRightPressed(x, y, modifiers);
  }
}

// Over the action bar, in the Selected state.
void CaptureWindowRightPressed() {
  if (MarkingRightPressed()) return;
  if (Capture().phase == CapturePhase::Selected) BackClicked();
}
