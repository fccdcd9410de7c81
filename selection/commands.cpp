#include "selection/commands.h"

#include "capture/capture_window.h"
#include "capture/copy_hotkey.h"
#include "output/clipboard.h"
#include "output/cut_out.h"
#include "output/default_file_path.h"
#include "output/save_selection.h"
#include "runtime/runtime.h"
#include "selection/aids.h"
#include "selection/capture_state.h"
#include "selection/conclude.h"
#include "selection/rubber_band.h"

namespace {
constexpr int kEnter = 13;
constexpr int kEsc = 27;

void SaveToDefaultPath() {
  const std::wstring path = MakeDefaultFilePath();
  SaveSelectionToFile(path, SaveTarget::DefaultName);
}

void CutOut() { CutOutSelection(画板(), Capture().Selection(), 画板_副()); }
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

void SelectedPictureDoubleClicked(int, int, int) { SaveToDefaultPath(); }

// Only Esc held with Ctrl, Shift or Alt arrives here: a plain Esc is taken by
// the window, which closes. The arrow keys move the selection.
void SelectedPictureKeyPressed(int key, int modifiers) {
  if (NudgeSelectionByKey(key, modifiers)) return;
  if (key == kEnter) SaveToDefaultPath();
  if (key == kEsc) rt::EndProgram(0);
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
  // The pointer is over the action bar: the loupe shows again once it moves over the picture.
  Capture().lastPointer.reset();
  图片框().SetVisible(false);
  画板1().SetVisible(false);
  画板1().SetOverlay({});
  画板().SetVisible(true);
  RefreshAids();
}

void DiscardClicked() { rt::EndProgram(0); }

// Ctrl+C and a drag belong to the capture only while it is in front.
void CaptureWindowActivated() { TakeBackCopyHotkey(); }

void CaptureWindowDeactivated() {
  LendCopyHotkey();
  DropSelectionDrag();
}

void SelectedPictureRightPressed(int, int, int) { BackClicked(); }
