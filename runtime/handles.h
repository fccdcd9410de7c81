#pragma once
// One small move-only owner per release call, chosen by the call that acquired
// the handle.
#include <windows.h>
#include <ole2.h>

#include <type_traits>
#include <utility>

namespace rt {

// `Empty` is the value that holds nothing: a constant of type H or, where that
// value is no constant expression (INVALID_HANDLE_VALUE), a function giving it.
template <class H, auto Release, auto Empty = H{}>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H h) : h_(h) {}
  ~Owned() { reset(); }
  Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, empty())) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, empty());
    }
    return *this;
  }
  H get() const { return h_; }
  explicit operator bool() const { return h_ != empty(); }
  // Gives the handle away, for example to the system after it accepted it.
  H release() { return std::exchange(h_, empty()); }
  void reset(H h = empty()) {
    if (h_ != empty()) Release(h_);
    h_ = h;
  }

 private:
  static H empty() {
    if constexpr (std::is_invocable_r_v<H, decltype(Empty)>) {
      return Empty();
    } else {
      return Empty;
    }
  }

  H h_ = empty();
};

inline HANDLE NoFile() { return INVALID_HANDLE_VALUE; }
inline void CloseFile(HANDLE f) { CloseHandle(f); }
inline void CloseSearch(HANDLE s) { FindClose(s); }
inline void FreeBitmap(HBITMAP b) { DeleteObject(b); }
inline void FreeFont(HFONT f) { DeleteObject(f); }
inline void FreeGlobalBlock(HGLOBAL g) { GlobalFree(g); }
inline void FreeMemoryDC(HDC dc) { DeleteDC(dc); }
inline void CloseKernelObject(HANDLE h) { CloseHandle(h); }

// A file from CreateFileW. The destructor drops a failed close; a file whose
// bytes matter is closed with CloseHandle(file.release()) and the result checked.
using FileHandle = Owned<HANDLE, CloseFile, NoFile>;
// A search from FindFirstFileW or FindFirstFileExW.
using FileSearch = Owned<HANDLE, CloseSearch, NoFile>;
using GdiBitmap = Owned<HBITMAP, FreeBitmap>;
using GdiFont = Owned<HFONT, FreeFont>;
using GlobalBlock = Owned<HGLOBAL, FreeGlobalBlock>;
using MemoryDC = Owned<HDC, FreeMemoryDC>;
// A mutex, event or other kernel object whose creator gives nothing for none.
using KernelHandle = Owned<HANDLE, CloseKernelObject>;

// A DC from GetDC goes back with ReleaseDC, to the window it came from.
class WindowDC {
 public:
  explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDC() {
    if (dc_) ReleaseDC(hwnd_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// A DC from BeginPaint goes back with EndPaint.
class PaintDC {
 public:
  explicit PaintDC(HWND hwnd) : hwnd_(hwnd) { dc_ = BeginPaint(hwnd, &ps_); }
  ~PaintDC() { EndPaint(hwnd_, &ps_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  HDC get() const { return dc_; }
  const RECT& area() const { return ps_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// Undoes a SelectObject when it goes out of scope.
class SelectRestorer {
 public:
  SelectRestorer(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectRestorer() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectRestorer(const SelectRestorer&) = delete;
  SelectRestorer& operator=(const SelectRestorer&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A COM interface pointer, released once.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { reset(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** put() {
    reset();
    return &p_;
  }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// The memory of a movable global block, from GlobalLock to GlobalUnlock.
class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL block) : block_(block), memory_(GlobalLock(block)) {}
  ~GlobalLockGuard() {
    if (memory_) GlobalUnlock(block_);
  }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
  void* get() const { return memory_; }

 private:
  HGLOBAL block_;
  void* memory_;
};

// OLE on this thread, from a successful OleInitialize to its OleUninitialize.
class OleSession {
 public:
  OleSession() : started_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleSession() {
    if (started_) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;

 private:
  bool started_;
};

// ---- memory the shell hands out ------------------------------------------

// Strings and item lists from the shell, freed with CoTaskMemFree.
inline void FreeTaskMemory(void* p) { CoTaskMemFree(p); }
template <class T>
using TaskMemory = Owned<T*, FreeTaskMemory>;

}  // namespace rt
