#include "runtime/hotkeys.h"

#include <windows.h>

#include "runtime/internal.h"

namespace rt {
namespace {

struct HotkeyWatch {
  HWND target = nullptr;   // one target for all registrations
  HWND watched = nullptr;  // the window whose messages are watched
  int registrations = 0;
  int issued = 0;
};
constexpr int kFirstHotkeyId = 33001;

HotkeyWatch& hotkeys() {
  static HotkeyWatch h;
  return h;
}

}  // namespace

void WatchHotkeyMessage(HWND hwnd, UINT message, WPARAM wParam) {
  const HotkeyWatch& h = hotkeys();
  if (message != WM_HOTKEY || !h.watched || hwnd != h.watched) return;
  const auto id = static_cast<int>(wParam);
  if (id >= kFirstHotkeyId && id < kFirstHotkeyId + h.issued && h.target) {
    SendMessageW(h.target, kFeedbackMessage, wParam, 0);
  }
}

int RegisterFeedbackHotkey(NativeHandle window, NativeHandle target, int modifierCode, int keyCode) {
  HotkeyWatch& h = hotkeys();
  h.target = target.value;
  const UINT modifiers = ((modifierCode & kCtrl) ? MOD_CONTROL : 0) |
                         ((modifierCode & kShift) ? MOD_SHIFT : 0) |
                         ((modifierCode & kAlt) ? MOD_ALT : 0);
  if (!h.watched) h.watched = window.value;
  const int id = kFirstHotkeyId + h.issued++;
  if (!RegisterHotKey(window.value, id, modifiers, static_cast<UINT>(keyCode))) return 0;
  ++h.registrations;
  return id;
}

bool UnregisterFeedbackHotkey(NativeHandle window, int identifier) {
  HotkeyWatch& h = hotkeys();
  // Only a registration that really ends is uncounted: a refused one (id 0)
  // never counted, and the watch stays while others remain.
  if (!UnregisterHotKey(window.value, identifier)) return false;
  if (--h.registrations == 0) h.watched = nullptr;
  return true;
}

}  // namespace rt
