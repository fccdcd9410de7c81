#include "runtime/program.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/failure.h"
#include "runtime/handles.h"
#include "runtime/internal.h"
#include "runtime/screen.h"
#include "runtime/window_walk.h"

namespace rt {
namespace {

// OLE belongs to a thread: each thread that needs it starts its own.
thread_local std::optional<OleSession> threadOle;

struct State {
  bool ending = false;
  DWORD userInterfaceThread = 0;
  void (*endRoutine)() = nullptr;
  int exitCodeAtLastClose = 0;
  std::vector<Window*> loaded;
  std::vector<std::unique_ptr<Window>> retired;
};

State& state() {
  static State s;
  return s;
}

void RegisterClasses() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window{};
  window.cbSize = sizeof(window);
  window.style = CS_DBLCLKS;
  window.lpfnWndProc = WindowProc;
  window.hInstance = instance;
  window.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  // The program file's own icon (its first icon group), for the taskbar and
  // the window switcher; none in builds without it.
  window.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  window.lpszClassName = kWindowClass;
  RegisterClassExW(&window);

  WNDCLASSEXW unit{};
  unit.cbSize = sizeof(unit);
  unit.style = CS_DBLCLKS;
  unit.lpfnWndProc = UnitProc;
  unit.hInstance = instance;
  unit.lpszClassName = kUnitClass;
  RegisterClassExW(&unit);
}

}  // namespace

bool Ending() { return state().ending; }
std::vector<Window*>& LoadedWindows() { return state().loaded; }

void RetireWindow(Window* window) { state().retired.emplace_back(window); }
void DeleteRetiredWindows() { state().retired.clear(); }

void EnsureOle() {
  if (!threadOle) threadOle.emplace();
}

bool OnUserInterfaceThread() { return GetCurrentThreadId() == state().userInterfaceThread; }

void Start(std::initializer_list<const WindowTemplate*> templates) {
  // The picture is the screen at the moment the program was started: nothing
  // runs before it.
  TakeStartSnapshot();
  // What else was on the screen in that picture, before any window of ours:
  // found on a thread of its own while the start goes on.
  TakeStartWindows();
  state().userInterfaceThread = GetCurrentThreadId();
  RegisterClasses();
  for (const WindowTemplate* t : templates) {
    if (!TemplateIsSound(*t)) FailRuntime(Failure::TemplateData);
  }
}

void RegisterEndRoutine(void (*routine)()) { state().endRoutine = routine; }

void SetExitCode(int exitCode) { state().exitCodeAtLastClose = exitCode; }
int ExitCodeAtLastClose() { return state().exitCodeAtLastClose; }

void EndProgram(int exitCode) {
  State& s = state();
  s.ending = true;  // no handler of the program runs from here on
  const std::vector<Window*> windows = s.loaded;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (IsLoaded(*it)) DestroyWindow((*it)->native().value);
  }
  if (auto routine = std::exchange(s.endRoutine, nullptr)) routine();
  threadOle.reset();
  ExitProcess(static_cast<UINT>(exitCode));
}

void RunProgram(int (*entry)()) { EndProgram(entry()); }

}  // namespace rt
