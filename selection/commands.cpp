#include "selection/commands.h"

#include "capture/capture_window.h"
#include "capture/copy_hotkey.h"
#include "core/colour_text.h"
#include "output/clipboard.h"
#include "output/cut_out.h"
#include "output/default_file_path.h"
#include "output/save_selection.h"
#include "runtime/runtime.h"
#include "selection/aids.h"
#include "selection/capture_state.h"
#include "selection/conclude.h"
#include "selection/marking.h"
#include "selection/offered_window.h"
#include "selection/rubber_band.h"

namespace {
// Before a drag the offered window (or the whole screen); from a drag on the selection.
core::Rect RectangleToOutput() {
  const CapturePhase phase = Capture().phase;
  return phase == CapturePhase::Dragging || SelectionShown(phase) ? Capture().Selection()
                                                                   : OfferedRectangle();
}

// Before a drag from the frozen picture; from a selection with its marks, a
// text still being typed included.
void CutOut() {
  EndTyping();
  CutOutSelection(Selecting(Capture().phase) ? 画板() : 画板1(), RectangleToOutput(), 画板_副());
}
}  // namespace

void SaveSelectionToFile(std::wstring_view path, SaveTarget target) {
  CutOut();
  Conclude(SavePictureToFile(画板_副(), path, target));
}

void SaveToDefaultPath() {
  const std::wstring path = MakeDefaultFilePath();
  SaveSelectionToFile(path, SaveTarget::DefaultName);
}

void SaveAs() {
  // Looked up when first needed: nothing that can wait runs before the
  // frozen picture is on the screen.
  通用对话框().SetInitialFolder(rt::SpecialFolder(rt::kDesktopFolder));
  bool confirmed = false;
  {
    // Ctrl+C in the dialog copies the dialog's text, not the picture.
    const CopyHotkeyAwayForDialog away;
    confirmed = 通用对话框().Open();
  }
  // The dialog took the focus from an open text field: no press did.
  ForgetTextEndedByPress();
  if (!confirmed) return;  // cancelled: nothing changed
  const std::wstring path = 通用对话框().FileName();
  SaveSelectionToFile(path, SaveTarget::ChosenName);
}

void GoBack() {
  CloseWhatThePhaseOpened();
  EnterPhase(CapturePhase::Idle);
  ShowSelectingBoards();
  // The window under the pointer is offered at once, as at the start.
  if (const std::optional<core::PointRecord> p = CaptureWindow().PointerInClient()) {
    FollowPointer(p->x, p->y);
  } else {
    Capture().lastPointer.reset();
    RefreshAids();
  }
}

void CopyToClipboard() {
  CutOut();
  Conclude(CopyPictureToClipboard(画板_副(), CaptureWindow().native()));
}

void CopyColourUnderPointer(core::ColourForm form) {
  const CaptureState& capture = Capture();
  if (!capture.loupeShown || !capture.lastPointer) return;  // the loupe shows what is copied
  KeepFrozenPicture();
  const core::PointRecord p = *capture.lastPointer;
  const core::Image& frozen = *Capture().frozen;
  if (p.x < 0 || p.y < 0 || p.x >= frozen.width || p.y >= frozen.height) return;
  const std::wstring text = core::ColourText(frozen.at(p.x, p.y), form);
  Conclude(CopyColourToClipboard(text, CaptureWindow().native()));
}

void PinSelection() {
  CutOut();
  const core::Rect selection = RectangleToOutput();
  const core::PointRecord origin = CaptureWindow().ClientOrigin();
  ConcludeWithPin(core::Image(画板_副().kept().image()),
                  {origin.x + selection.left, origin.y + selection.top});
}

// Ctrl+C and a drag belong to the capture only while it is in front.
void TakeCopyHotkeyOnActivation() {
  ForgetTextEndedByPress();
  TakeBackCopyHotkey();
}
