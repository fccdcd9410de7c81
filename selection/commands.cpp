#include "selection/commands.h"

#include "capture/capture_window.h"
#include "output/default_file_path.h"
#include "output/save_selection.h"
#include "runtime/runtime.h"
#include "selection/aids.h"

namespace {
constexpr int kEnter = 13;
constexpr int kEsc = 27;

void SaveToDefaultPath() {
  const std::wstring path = MakeDefaultFilePath();
  SaveSelectionToFile(path, SaveTarget::DefaultName);
}
}  // namespace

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
  if (!通用对话框().Open()) return;  // cancelled: still Selected, nothing changed
  const std::wstring path = 通用对话框().FileName();
  SaveSelectionToFile(path, SaveTarget::ChosenName);
}

void BackClicked() {
  HideSelectedReadout();
  图片框().SetVisible(false);
  画板1().SetVisible(false);
  画板().SetVisible(true);
}

void DiscardClicked() { rt::EndProgram(0); }

void SelectedPictureRightPressed(int, int, int) { BackClicked(); }
