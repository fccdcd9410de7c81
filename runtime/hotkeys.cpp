#include "runtime/hotkeys.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "runtime/internal.h"

namespace rt {
namespace {

struct Registration {
  int id;
  UINT modifiers;
  UINT key;
  bool heldBySystem;  // false while suspended
};

struct HotkeyWatch {
  HWND target = nullptr;   // one target for all registrations
  HWND watched = nullptr;  // the window whose messages are watched
  std::vector<Registration> registrations;
  int issued = 0;
};
constexpr int kFirstHotkeyId = 33001;

HotkeyWatch& hotkeys() {
  static HotkeyWatch h;
  return h;
}

Registration* Find(int id) {
  auto& all = hotkeys().registrations;
  const auto it = std::find_if(all.begin(), all.end(), [&](const Registration& r) { return r.id == id; });
  return it == all.end() ? nullptr : &*it;
}

// Hands out every mouse message that reached the thread before the hotkey:
// the system hands a posted hotkey out before input still in the queue, and
// a key that acts on the selection must see every move made before it.
void DeliverEarlierMouseInput() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

void WatchHotkeyMessage(HWND hwnd, UINT message, WPARAM wParam) {
  const HotkeyWatch& h = hotkeys();
  if (message != WM_HOTKEY || !h.watched || hwnd != h.watched) return;
  const auto id = static_cast<int>(wParam);
  if (id >= kFirstHotkeyId && id < kFirstHotkeyId + h.issued && Find(id) && h.target) {
    DeliverEarlierMouseInput();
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
  h.registrations.push_back({id, modifiers, static_cast<UINT>(keyCode), true});
  return id;
}

bool UnregisterFeedbackHotkey(NativeHandle window, int identifier) {
  HotkeyWatch& h = hotkeys();
  Registration* r = Find(identifier);
  // A refused registration (id 0) never counted, and the watch stays while others remain.
  if (!r) return false;
  if (r->heldBySystem && !UnregisterHotKey(window.value, identifier)) return false;
  h.registrations.erase(h.registrations.begin() + (r - h.registrations.data()));
  if (h.registrations.empty()) h.watched = nullptr;
  return true;
}

bool SuspendFeedbackHotkey(NativeHandle window, int identifier) {
  Registration* r = Find(identifier);
  if (!r || !r->heldBySystem) return false;
  if (!UnregisterHotKey(window.value, identifier)) return false;
  r->heldBySystem = false;
  return true;
}

bool ResumeFeedbackHotkey(NativeHandle window, int identifier) {
  Registration* r = Find(identifier);
  if (!r) return false;
  if (!r->heldBySystem) r->heldBySystem = RegisterHotKey(window.value, identifier, r->modifiers, r->key) != FALSE;
  return r->heldBySystem;
}

}  // namespace rt
