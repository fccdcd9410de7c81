// The walk over the windows on the screen. Every call here reads what the
// window manager keeps about a window (styles, rectangles, owner, class name,
// layered and DWM attributes) and none sends the window a message, so a
// program that stopped answering cannot hold the walk up; its end is told to
// the runtime's windows by a posted message, which only queues. No text of a
// window is read: that would ask the window itself.
#include "runtime/window_walk.h"

#include <windows.h>
#include <dwmapi.h>

#include <cwchar>
#include <iterator>
#include <optional>
#include <utility>

#include "runtime/screen.h"
#include "runtime/internal.h"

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
  Walk(core::PointRecord clientOrigin, int budgetMs, std::size_t budgetNodes, WalkSink& sink)
      : origin_(clientOrigin), budgetNodes_(budgetNodes), sink_(sink) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    deadline_ = now.QuadPart + (budgetMs > 0 ? budgetMs * frequency.QuadPart / 1000 : 0);
  }

  bool Spent() {
    if (spent_) return true;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    spent_ = taken_ >= budgetNodes_ || now.QuadPart >= deadline_;
    return spent_;
  }

  core::Rect InClient(core::Rect r) const {
    return {r.left - origin_.x, r.top - origin_.y, r.width, r.height};
  }

  void Add(HWND hwnd, core::Rect rect, int parent) {
    const int index = static_cast<int>(taken_);
    if (!sink_.Take({rect, parent})) {
      spent_ = true;
      return;
    }
    ++taken_;
    AddChildren(hwnd, rect, index);
  }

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
  WalkSink& sink_;
  std::size_t taken_ = 0;
  LONGLONG deadline_ = 0;
  bool spent_ = false;
};

class ListSink final : public WalkSink {
 public:
  bool Take(const core::WindowNode& node) override {
    list.push_back(node);
    return true;
  }
  core::WindowList list;
};

}  // namespace

void WalkVisibleWindows(NativeHandle own, core::PointRecord clientOrigin, core::Rect screen,
                        int budgetMs, std::size_t budgetNodes, WalkSink& sink) {
  Walk walk(clientOrigin, budgetMs, budgetNodes, sink);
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
}

core::WindowList VisibleWindows(NativeHandle own, core::PointRecord clientOrigin, core::Rect screen,
                                int budgetMs, std::size_t budgetNodes) {
  ListSink sink;
  WalkVisibleWindows(own, clientOrigin, screen, budgetMs, budgetNodes, sink);
  return std::move(sink.list);
}

unsigned WindowsFoundMessage() {
  static const UINT message = RegisterWindowMessageW(L"CaptureRuntimeWindowsFound");
  return message;
}

// What the walk's thread, its watcher and the owner share; each holds it.
struct WalkInBackground::Shared final : WalkSink {
  explicit Shared(DWORD thread) : notifiedThread(thread) {}

  bool Take(const core::WindowNode& node) override {
    AcquireSRWLockExclusive(&lock);
    const bool open = !ready;
    if (open) found.push_back(node);
    ReleaseSRWLockExclusive(&lock);
    return open;
  }

  // The walk ended, or its deadline passed: what was found is ready, and the
  // runtime's windows are told, once.
  void End() {
    AcquireSRWLockExclusive(&lock);
    const bool first = !ready;
    ready = true;
    ReleaseSRWLockExclusive(&lock);
    if (first && notifiedThread) EnumThreadWindows(notifiedThread, PostToRuntimeWindow, 0);
  }

  // Neither call waits: the class name is read from the window manager's own
  // record, and a posted message is only queued.
  static BOOL CALLBACK PostToRuntimeWindow(HWND hwnd, LPARAM) {
    wchar_t name[std::size(kWindowClass) + 1] = {};
    if (GetClassNameW(hwnd, name, static_cast<int>(std::size(name))) > 0 &&
        std::wcscmp(name, kWindowClass) == 0) {
      PostMessageW(hwnd, WindowsFoundMessage(), 0, 0);
    }
    return TRUE;
  }

  SRWLOCK lock = SRWLOCK_INIT;
  core::WindowList found;
  bool ready = false;
  bool taken = false;
  const DWORD notifiedThread;
  Body walk;
  DWORD deadlineMs = 0;
  HANDLE walkThread = nullptr;  // set by the walk's thread for its watcher, which closes it
};

namespace {

using Shared = WalkInBackground::Shared;

// Each thread is handed a reference of its own to the shared state.
std::shared_ptr<Shared> Adopt(void* parameter) {
  std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(parameter));
  return std::move(*held);
}

HANDLE StartThread(LPTHREAD_START_ROUTINE routine, const std::shared_ptr<Shared>& shared) {
  auto* reference = new std::shared_ptr<Shared>(shared);
  const HANDLE thread = CreateThread(nullptr, 0, routine, reference, 0, nullptr);
  if (!thread) delete reference;
  return thread;
}

// Waits for the walk's thread until the deadline, then makes what it found
// ready, whether it ended or not.
DWORD WINAPI WatchWalk(void* parameter) {
  const std::shared_ptr<Shared> shared = Adopt(parameter);
  WaitForSingleObject(shared->walkThread, shared->deadlineMs);
  CloseHandle(shared->walkThread);
  shared->End();
  return 0;
}

// The walk's thread starts its own watcher, so that the start pays for one
// thread only. Without a watcher a walk that never ended would never be
// ready; a hover then offers the whole screen, as over no window.
DWORD WINAPI RunWalk(void* parameter) {
  const std::shared_ptr<Shared> shared = Adopt(parameter);
  const HANDLE process = GetCurrentProcess();
  if (DuplicateHandle(process, GetCurrentThread(), process, &shared->walkThread, SYNCHRONIZE, FALSE, 0)) {
    if (const HANDLE watcher = StartThread(WatchWalk, shared)) {
      CloseHandle(watcher);
    } else {
      CloseHandle(shared->walkThread);
    }
  }
  shared->walk(*shared);
  shared->End();
  return 0;
}

}  // namespace

WalkInBackground::WalkInBackground(Body walk, int deadlineMs, unsigned long notifiedThread)
    : shared_(std::make_shared<Shared>(notifiedThread)) {
  shared_->walk = std::move(walk);
  shared_->deadlineMs = static_cast<DWORD>(deadlineMs > 0 ? deadlineMs : 0);
  if (const HANDLE thread = StartThread(RunWalk, shared_)) {
    CloseHandle(thread);
  } else {
    shared_->End();  // no walk: nothing found
  }
}

WalkInBackground::~WalkInBackground() = default;

std::optional<core::WindowList> WalkInBackground::Take() {
  AcquireSRWLockExclusive(&shared_->lock);
  std::optional<core::WindowList> result;
  if (shared_->ready) {
    result.emplace();
    if (!std::exchange(shared_->taken, true)) result->swap(shared_->found);
  }
  ReleaseSRWLockExclusive(&shared_->lock);
  return result;
}

namespace {

// The walk at start goes on beside the first frame, so no time budget holds
// it short; a desktop with thousands of windows and controls must not fill
// memory, though: the topmost ones, which a user points at, come first. A
// walk not ended by the deadline is offered as far as it went.
constexpr int kStartWalkDeadlineMs = 5000;
constexpr std::size_t kStartWalkBudgetNodes = 4096;

std::unique_ptr<WalkInBackground>& StartWalk() {
  static std::unique_ptr<WalkInBackground> walk;
  return walk;
}

}  // namespace

void TakeStartWindows() {
  const core::Rect screen = PrimaryScreen();
  WindowsFoundMessage();  // registered before either side needs it
  StartWalk() = std::make_unique<WalkInBackground>(
      [screen](WalkSink& sink) {
        WalkVisibleWindows({}, {0, 0}, screen, kStartWalkDeadlineMs, kStartWalkBudgetNodes, sink);
      },
      kStartWalkDeadlineMs, GetCurrentThreadId());
}

std::optional<core::WindowList> StartWindows() {
  if (!StartWalk()) return core::WindowList{};
  return StartWalk()->Take();
}

}  // namespace rt
