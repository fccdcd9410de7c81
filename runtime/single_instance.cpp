/*
 * Keeps one process per name by holding a named mutex in a function-local static, and finds the
 * window to show through a window property. A start whose claim fails can pass the name used for
 * marking to BringMarkedWindowToFront.
 */
#include "runtime/single_instance.h"

#include <windows.h>

#include <string>

#include "runtime/handles.h"

namespace rt {
namespace {

KernelHandle& claim() {
  static KernelHandle held;
  return held;
}

struct Search {
  std::wstring property;
  HWND found = nullptr;
};

BOOL CALLBACK FindMarked(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  // GetPropW gives null for a window without the property, so the 1 stored by MarkWindow only has
  // to be non-null.
  if (IsWindowVisible(hwnd) && GetPropW(hwnd, search->property.c_str())) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool ClaimOnlyInstance(std::wstring_view name) {
  if (claim()) return true;
  const std::wstring local = L"Local\\" + std::wstring(name);
  KernelHandle mutex(CreateMutexW(nullptr, FALSE, local.c_str()));
  // Another process made it first: it holds the name.
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  claim() = std::move(mutex);
  return true;
}

void ReleaseOnlyInstance() { claim().reset(); }

void MarkWindow(const Window& window, std::wstring_view name) {
  SetPropW(window.native().value, std::wstring(name).c_str(), reinterpret_cast<HANDLE>(1));
}

bool BringMarkedWindowToFront(std::wstring_view name) {
  Search search{std::wstring(name)};
  // Stopping at a match makes EnumWindows itself return FALSE, so the outcome is read from
  // search.found.
  EnumWindows(FindMarked, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  if (IsIconic(search.found)) ShowWindow(search.found, SW_RESTORE);
  SetForegroundWindow(search.found);
  return true;
}

}  // namespace rt
