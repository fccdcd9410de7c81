#pragma once
// One small move-only owner per release call, chosen by the call that acquired
// the handle.
#include <windows.h>
#include <objidl.h>

#include <utility>

namespace rt {

template <class H, auto Release, H Empty = H{}>
class Owned {
 public:
  Owned() = default;
  explicit Owned(H h) : h_(h) {}
  ~Owned() { reset(); }
  Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, Empty)) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, Empty);
    }
    return *this;
  }
  H get() const { return h_; }
  explicit operator bool() const { return h_ != Empty; }
  // Gives the handle away, for example to the system after it accepted it.
  H release() { return std::exchange(h_, Empty); }
  void reset(H h = Empty) {
    if (h_ != Empty) Release(h_);
    h_ = h;
  }

 private:
  H h_ = Empty;
};

inline void FreeBitmap(HBITMAP b) { DeleteObject(b); }
inline void FreeFont(HFONT f) { DeleteObject(f); }
inline void FreeGlobalBlock(HGLOBAL g) { GlobalFree(g); }
inline void FreeMemoryDC(HDC dc) { DeleteDC(dc); }

using GdiBitmap = Owned<HBITMAP, FreeBitmap>;
using GdiFont = Owned<HFONT, FreeFont>;
using GlobalBlock = Owned<HGLOBAL, FreeGlobalBlock>;
using MemoryDC = Owned<HDC, FreeMemoryDC>;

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

// ---- memory the shell hands out ------------------------------------------

// Strings and item lists from the shell, freed with CoTaskMemFree.
inline void FreeTaskMemory(void* p) { CoTaskMemFree(p); }
template <class T>
using TaskMemory = Owned<T*, FreeTaskMemory>;

}  // namespace rt
