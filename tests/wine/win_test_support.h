#pragma once
// What the in-process tests under Wine share: the runtime started once, a
// message pump, pixels read back from the system, and picture bytes to feed in.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/picture_bytes.h"
#include "runtime/internal.h"
#include "runtime/runtime.h"

// Starts the runtime once for the whole test program, with every window
// template the tests load (defined beside those templates).
void StartRuntimeForTests();

namespace core {
// Readable rectangles in failure messages.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}
}  // namespace core

namespace wt {

// Dispatches every message waiting in this thread's queue. The quit request
// the runtime posts once its last window is gone is dropped, so that the next
// modal loop of a test does not end at once.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A window built from a template for one test, destroyed at the end of it
// when the test has not done so itself.
class BuiltWindow {
 public:
  explicit BuiltWindow(const rt::WindowTemplate& t) : template_(t), window_(rt::BuildWindow(t)) {}
  ~BuiltWindow() {
    if (rt::Window* w = rt::Loaded(template_)) DestroyWindow(w->native().value);
    Pump();
  }
  BuiltWindow(const BuiltWindow&) = delete;
  BuiltWindow& operator=(const BuiltWindow&) = delete;

  explicit operator bool() const { return window_ != nullptr; }
  rt::Window& operator*() const { return *window_; }
  rt::Window* operator->() const { return window_; }
  HWND hwnd() const { return window_->native().value; }
  HWND unit(const wchar_t* name) const { return window_->Find(name)->native().value; }

  // Shows the window the way the runtime does and lets it paint.
  void Show() const {
    ShowWindow(hwnd(), SW_SHOW);
    UpdateWindow(hwnd());
    SetForegroundWindow(hwnd());
    Pump();
  }

 private:
  const rt::WindowTemplate& template_;
  rt::Window* window_;
};

// The pixels of a bitmap, top row first, as 0x00RRGGBB.
inline core::Image ReadBitmap(HBITMAP bitmap) {
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof(info), &info)) return {};
  core::Image image(info.bmWidth, info.bmHeight, 0);
  BITMAPINFO bmi = rt::TopDownBitmapInfo(info.bmWidth, info.bmHeight);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight),
                             image.pixels.data(), &bmi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != info.bmHeight) return {};
  for (core::Pixel& p : image.pixels) p &= 0x00FFFFFFu;
  return image;
}

// What a device context shows in the rectangle (0, 0, width, height).
inline core::Image ReadDC(HDC dc, int width, int height) {
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP target = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, target);
  BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  core::Image image = ReadBitmap(target);
  DeleteObject(target);
  return image;
}

// What a window's client area shows now.
inline core::Image ReadWindow(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  HDC dc = GetDC(hwnd);
  core::Image image = ReadDC(dc, client.right, client.bottom);
  ReleaseDC(hwnd, dc);
  return image;
}

inline core::Image ReadScreen() {
  HDC dc = GetDC(nullptr);
  core::Image image =
      ReadDC(dc, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  ReleaseDC(nullptr, dc);
  return image;
}

// Every pixel different and no channel zero, so misplaced or lost bytes show.
inline core::Image Numbered(int width, int height) {
  core::Image image(width, height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.row(y)[x] = core::Rgb(static_cast<std::uint8_t>(20 + 40 * x),
                                  static_cast<std::uint8_t>(30 + 50 * y),
                                  static_cast<std::uint8_t>(7 + 11 * x + 13 * y));
    }
  }
  return image;
}

// The first pixel where two images differ, as text, or "same" when they do not.
inline std::string FirstDifference(const core::Image& a, const core::Image& b) {
  if (a.width != b.width || a.height != b.height) {
    return "sizes " + std::to_string(a.width) + "x" + std::to_string(a.height) + " and " +
           std::to_string(b.width) + "x" + std::to_string(b.height);
  }
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) != b.at(x, y)) {
        char text[96];
        std::snprintf(text, sizeof(text), "(%d, %d): %06X and %06X", x, y,
                      static_cast<unsigned>(a.at(x, y)), static_cast<unsigned>(b.at(x, y)));
        return text;
      }
    }
  }
  return "same";
}

}  // namespace wt
