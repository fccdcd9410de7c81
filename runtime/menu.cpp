// A window's menu, opened at the pointer, its items in the user's language.
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/internal.h"
#include "runtime/units.h"
#include "runtime/window.h"

namespace rt {

std::wstring_view InTheUsersLanguage(std::wstring_view chinese, std::wstring_view english) {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? chinese : english;
}

Menu::Menu(Window& window, const UnitTemplate& t)
    : Unit(window, t), settings_(std::get<MenuSettings>(t.settings)) {}

std::optional<int> Menu::Open() {
  const HWND owner = window_.native().value;
  const HMENU menu = CreatePopupMenu();
  if (!menu) return std::nullopt;
  // Item identifiers count from 1: 0 is the answer for no choice.
  std::vector<std::wstring> texts;
  texts.reserve(settings_.items.size());
  for (const MenuItem& item : settings_.items) {
    texts.emplace_back(InTheUsersLanguage(item.chinese, item.english));
    AppendMenuW(menu, MF_STRING, texts.size(), texts.back().c_str());
  }
  POINT at{};
  GetCursorPos(&at);
  // The menu closes when the user clicks elsewhere only if its owner is the
  // foreground window; the message after it lets the system finish closing.
  SetForegroundWindow(owner);
  const int chosen = static_cast<int>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (chosen <= 0 || chosen > static_cast<int>(settings_.items.size())) return std::nullopt;
  return chosen - 1;
}

}  // namespace rt
