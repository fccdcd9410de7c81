// The walk over the windows on the screen. Every call here reads what the
// window manager keeps about a window (styles, rectangles, owner, DWM
// attributes) and none sends the window a message, so a program that stopped
// answering cannot hold the walk up.
#include "runtime/window_walk.h"

#include <windows.h>
#include <dwmapi.h>

#include <optional>
#include <utility>

#include "runtime/screen.h"

namespace rt {
namespace {

using DwmAttributeReader = HRESULT(WINAPI*)(HWND, DWORD, void*, DWORD);

// dwmapi.dll is loaded on the first walk, after the screen's picture, and
// only from the system folder. Nothing where the system has no DWM.
DwmAttributeReader DwmAttributes() {
  static const DwmAttributeReader reader = []() -> DwmAttributeReader {
    const HMODULE dwm = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dwm) return nullptr;
    return reinterpret_cast<DwmAttributeReader>(
        reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")));
  }();
  return reader;
}

bool Cloaked(HWND hwnd, DwmAttributeReader dwm) {
  DWORD cloaked = 0;
  return dwm && dwm(hwnd, DWMWA_CLOAKED, &cloaked, sizeof cloaked) == S_OK && cloaked != 0;
}

core::Rect ToRect(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// On Windows 10 and 11 the window rectangle holds invisible resize borders
// and the shadow; the extended frame bounds are what is drawn.
core::Rect VisibleFrame(HWND hwnd, DwmAttributeReader dwm) {
  RECT r{};
  if (dwm && dwm(hwnd, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r) == S_OK && r.right > r.left &&
      r.bottom > r.top) {
    return ToRect(r);
  }
  if (!GetWindowRect(hwnd, &r)) return {};
  return ToRect(r);
}

// Layered with a constant opacity of 0, or passing the mouse through: shown
// to the system, but nothing of it is seen or clicked.
bool SeenThrough(HWND hwnd, LONG_PTR exStyle) {
  if (exStyle & WS_EX_TRANSPARENT) return true;
  if (!(exStyle & WS_EX_LAYERED)) return false;
  BYTE alpha = 255;
  DWORD flags = 0;
  return GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) &&
         alpha == 0;
}

class Walk {
 public:
  Walk(core::PointRecord clientOrigin, int budgetMs, std::size_t budgetNodes)
      : origin_(clientOrigin), budgetNodes_(budgetNodes) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    deadline_ = now.QuadPart + (budgetMs > 0 ? budgetMs * frequency.QuadPart / 1000 : 0);
  }

  bool Spent() {
    if (spent_) return true;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    spent_ = list_.size() >= budgetNodes_ || now.QuadPart >= deadline_;
    return spent_;
  }

  core::Rect InClient(core::Rect r) const {
    return {r.left - origin_.x, r.top - origin_.y, r.width, r.height};
  }

  void Add(HWND hwnd, core::Rect rect, int parent) {
    const int index = static_cast<int>(list_.size());
    list_.push_back({rect, parent});
    AddChildren(hwnd, rect, index);
  }

  core::WindowList Take() { return std::move(list_); }

 private:
  void AddChildren(HWND parent, core::Rect parentRect, int parentIndex) {
    for (HWND child = GetWindow(parent, GW_CHILD); child && !Spent();
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (!(GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE)) continue;
      RECT r{};
      if (!GetWindowRect(child, &r)) continue;
      const core::Rect rect = core::Intersect(InClient(ToRect(r)), parentRect);
      if (!rect.empty()) Add(child, rect, parentIndex);
    }
  }

  core::PointRecord origin_;
  std::size_t budgetNodes_;
  LONGLONG deadline_ = 0;
  bool spent_ = false;
  core::WindowList list_;
};

}  // namespace

core::WindowList VisibleWindows(NativeHandle own, core::PointRecord clientOrigin, core::Rect screen,
                                int budgetMs, std::size_t budgetNodes) {
  Walk walk(clientOrigin, budgetMs, budgetNodes);
  const DwmAttributeReader dwm = DwmAttributes();
  const DWORD ownProcess = GetCurrentProcessId();
  for (HWND hwnd = GetTopWindow(nullptr); hwnd && !walk.Spent();
       hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    if (hwnd == own.value) continue;
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    if (!(style & WS_VISIBLE) || (style & WS_MINIMIZE)) continue;
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == ownProcess) continue;
    if (SeenThrough(hwnd, GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) || Cloaked(hwnd, dwm)) continue;
    const core::Rect rect = core::Intersect(walk.InClient(VisibleFrame(hwnd, dwm)), screen);
    if (!rect.empty()) walk.Add(hwnd, rect, -1);
  }
  return walk.Take();
}

namespace {

// A walk before the frozen picture is shown must not hold it up, and a
// desktop with thousands of windows and controls must not fill memory: the
// topmost ones, which a user points at, come first.
constexpr int kStartWalkBudgetMs = 20;
constexpr std::size_t kStartWalkBudgetNodes = 4096;

std::optional<core::WindowList>& StartList() {
  static std::optional<core::WindowList> list;
  return list;
}

}  // namespace

void TakeStartWindows() {
  StartList() =
      VisibleWindows({}, {0, 0}, PrimaryScreen(), kStartWalkBudgetMs, kStartWalkBudgetNodes);
}

core::WindowList StartWindows() {
  core::WindowList list = std::move(StartList()).value_or(core::WindowList{});
  StartList().reset();
  return list;
}

}  // namespace rt
