#include "runtime/stay_on_top.h"

#include <iterator>
#include <vector>

namespace rt {
namespace {

// Posted to the window when it is shown: the watch starts once the first
// frame is on the screen, not before it.
constexpr UINT kStartWatchMessage = WM_APP + 0x53;

// Another program that keeps its own window on top the same way would trade
// places with this one for ever: past this many raises in a second the
// watch rests until the next second.
constexpr int kRaisesPerSecond = 20;

// When another program's window is made the active one, that program may go
// on raising it after this window went back on top (raising it to the top
// on its way to the front is its own business, and it is not told of this
// window's move); the order is looked at again after each of these waits.
constexpr UINT kFollowUpMs[] = {100, 300, 600, 1500, 3000};

// One window is kept on top at a time: the capture window.
HWND kept = nullptr;
HWINEVENTHOOK hooks[2] = {};
int followUps = 0;  // of kFollowUpMs still to come
// The follow-up timer's id: the window's timer units use their addresses,
// which are never this small. (Under Wine a timer whose id was the address
// of a variable of the program fired once and never again when it was set
// anew.)
constexpr UINT_PTR kFollowUpTimer = 0x5354;
DWORD raiseSecond = 0;
int raisesInSecond = 0;

bool OfThisProcess(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid == GetCurrentProcessId();
}

bool Topmost(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// Whether a shown window of another program lies above `hwnd` in the
// system's order; the program's own shown windows above it are gathered in
// `ours`, nearest first.
bool CoveredByAnother(HWND hwnd, std::vector<HWND>& ours) {
  bool covered = false;
  for (HWND w = GetWindow(hwnd, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
    if (!IsWindowVisible(w)) continue;
    if (OfThisProcess(w)) {
      ours.push_back(w);
    } else {
      covered = true;
    }
  }
  return covered;
}

bool MayRaise() {
  const DWORD second = GetTickCount() / 1000;
  if (second != raiseSecond) {
    raiseSecond = second;
    raisesInSecond = 0;
  }
  return ++raisesInSecond <= kRaisesPerSecond;
}

// Raises the kept window above every window of other programs that lies
// above it in the system's order, and keeps the program's own windows above
// it. (Under Wine that order is what Wine hands to the window manager; how
// the window manager then stacks the windows it manages is its own affair.)
// While it is not always on top, it has lent its place to a dialog of the
// program and stays where it is.
void RaiseAgain() {
  std::vector<HWND> ours;
  if (!kept || !IsWindowVisible(kept) || !Topmost(kept)) return;
  if (!CoveredByAnother(kept, ours) || !MayRaise()) return;
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(kept, HWND_TOPMOST, 0, 0, 0, 0, flags);
  // The program's own windows that lay above it (its dialogs and message
  // boxes) go back above it in their order: only other programs' windows
  // go below it.
  for (auto it = ours.rbegin(); it != ours.rend(); ++it) {
    SetWindowPos(*it, Topmost(*it) ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, flags);
  }
}

// Another program made, showed, restacked or focused a window, or made one
// the active window. Windows reports all of these; Wine 8 only the making
// and the focusing of windows.
void CALLBACK OnOtherWindow(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG, DWORD, DWORD) {
  if (hwnd && (object == OBJID_WINDOW || object == OBJID_CLIENT)) RaiseAgain();
}

void StartWatch(HWND hwnd) {
  if (kept) return;
  kept = hwnd;
  const DWORD flags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
  hooks[0] = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                             OnOtherWindow, 0, 0, flags);
  hooks[1] = SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_FOCUS, nullptr, OnOtherWindow, 0,
                             0, flags);
  // What other programs did with their windows while this one was being
  // shown.
  RaiseAgain();
}

void FollowUp(HWND hwnd) {
  const int count = static_cast<int>(std::size(kFollowUpMs));
  if (followUps == 0) {
    KillTimer(hwnd, kFollowUpTimer);
    return;
  }
  SetTimer(hwnd, kFollowUpTimer, kFollowUpMs[count - followUps], nullptr);
  --followUps;
}

void StopWatch(HWND hwnd) {
  if (kept != hwnd) return;
  followUps = 0;
  KillTimer(hwnd, kFollowUpTimer);
  for (HWINEVENTHOOK& hook : hooks) {
    if (hook) UnhookWinEvent(hook);
    hook = nullptr;
  }
  kept = nullptr;
}

}  // namespace

void StayOnTopWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_WINDOWPOSCHANGED: {
      const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
      if (flags & SWP_SHOWWINDOW) PostMessageW(hwnd, kStartWatchMessage, 0, 0);
      if (flags & SWP_HIDEWINDOW) StopWatch(hwnd);
      break;
    }
    case kStartWatchMessage:
      if (IsWindowVisible(hwnd)) StartWatch(hwnd);
      break;
    case WM_ACTIVATE: {
      // A window of another program is made the active one (Wine names no
      // window when that one belongs to another thread): the system raises
      // it, now or a moment later.
      const auto next = reinterpret_cast<HWND>(lParam);
      if (kept == hwnd && LOWORD(wParam) == WA_INACTIVE && (!next || !OfThisProcess(next))) {
        RaiseAgain();
        followUps = static_cast<int>(std::size(kFollowUpMs));
        FollowUp(hwnd);
      }
      break;
    }
    case WM_TIMER:
      if (wParam == kFollowUpTimer && kept == hwnd) {
        RaiseAgain();
        FollowUp(hwnd);
      }
      break;
    case WM_DESTROY:
      StopWatch(hwnd);
      break;
    default:
      break;
  }
}

}  // namespace rt
