#include <windows.h>

#include <algorithm>
#include <vector>

#include "runtime/failure.h"
#include "runtime/internal.h"
#include "runtime/program.h"
#include "runtime/text_field.h"

namespace rt {
namespace {

Window* RuntimeWindowOf(HWND hwnd) {
  const HWND root = GetAncestor(hwnd, GA_ROOT);
  for (Window* w : LoadedWindows()) {
    if (w->native().value == root) return w;
  }
  return nullptr;
}

// A plain Esc, for a window whose Esc closes it or for any unit on it, is
// taken by the window before any unit sees it: the window gets a close request.
bool TakenByWindow(const MSG& msg) {
  if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.wParam != VK_ESCAPE) {
    return false;
  }
  if (IsTextFieldEditor(msg.hwnd)) return false;  // Esc there drops the text only
  Window* w = RuntimeWindowOf(msg.hwnd);
  if (!w || !w->source().settings.escCloses || ModifierState() != 0) return false;
  SendMessageW(w->native().value, WM_CLOSE, 0, 0);
  return true;
}

void Dispatch(const MSG& msg) {
  if (!TakenByWindow(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteRetiredWindows();
}

void Show(Window& w) {
  const HWND hwnd = w.native().value;
  const bool activated = w.source().settings.activatedWhenShown;
  ShowWindow(hwnd, activated ? SW_SHOW : SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd);
  if (activated) SetForegroundWindow(hwnd);
  // Above the always-on-top windows that were there before it, also where a
  // window manager stacks them (under X): asked for once it is shown.
  if (w.source().settings.alwaysOnTop) {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  w.StartTimers();
}

}  // namespace

bool IsLoaded(const Window* w) {
  const auto& loaded = LoadedWindows();
  return std::find(loaded.begin(), loaded.end(), w) != loaded.end();
}

int ModifierState() {
  return (GetKeyState(VK_CONTROL) < 0 ? kCtrl : 0) | (GetKeyState(VK_SHIFT) < 0 ? kShift : 0) |
         (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
}

Window* Load(const WindowTemplate& t) {
  Window* w = BuildWindow(t);
  if (w) Show(*w);
  return w;
}

Window& LoadStartWindow(const WindowTemplate& t) {
  Window* w = Load(t);
  if (!w) FailRuntime(Failure::StartWindow);
  return *w;
}

Window* Loaded(const WindowTemplate& t) {
  for (Window* w : LoadedWindows()) {
    if (&w->source() == &t) return w;
  }
  return nullptr;
}

Window& LoadedWindow(const WindowTemplate& t) {
  Window* w = Loaded(t);
  if (!w) FailRuntime(Failure::UnitAccess);
  return *w;
}

void LoadModal(const WindowTemplate& t) {
  if (Window* open = Loaded(t)) {
    const HWND hwnd = open->native().value;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
    BringWindowToTop(hwnd);
    return;
  }
  Window* w = BuildWindow(t);
  if (!w) return;

  std::vector<HWND> disabled;
  for (Window* other : LoadedWindows()) {
    const HWND h = other->native().value;
    if (other != w && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  Show(*w);
  // The window's own loop: it runs inside the caller until the window is gone.
  MSG msg;
  while (IsLoaded(w)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    if (got < 0) break;
    Dispatch(msg);
  }
  for (HWND h : disabled) {
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
}

int RunMessageLoop() {
  MSG msg;
  while (!LoadedWindows().empty() && GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
  return ExitCodeAtLastClose();
}

}  // namespace rt
