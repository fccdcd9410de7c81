// Prints the time of one full-screen copy to the clipboard (picture bytes to a
// bitmap through the system's picture loader, then onto the clipboard) beside
// one memcpy of the same picture bytes. Runs under Wine or on Windows.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/picture_bytes.h"
#include "output/clipboard.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

template <class F>
double Best(int runs, F&& f) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    f();
    QueryPerformanceCounter(&b);
    best = std::min(best, Seconds(a, b));
  }
  return best;
}

}  // namespace

int wmain() {
  OleInitialize(nullptr);
  const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  constexpr int kWidth = 1920, kHeight = 1080;
  core::Image image(kWidth, kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) image.row(y)[x] = core::Rgb(x & 255, y & 255, (x ^ y) & 255);
  }
  const core::PictureBytes bytes = core::MakePictureBytes(image);
  std::vector<std::uint8_t> target(bytes.size());

  bool ok = true;
  const double copy = Best(10, [&] { ok = SetClipboardPicture(bytes, {owner}) && ok; });
  const double floor = Best(50, [&] { std::memcpy(target.data(), bytes.data(), bytes.size()); });
  std::printf("clipboard copy %dx%d: %.2f ms; memcpy of %zu bytes: %.3f ms; ratio %.1f x%s\n",
              kWidth, kHeight, copy * 1e3, bytes.size(), floor * 1e3, copy / floor,
              ok ? "" : " (a copy FAILED)");
  DestroyWindow(owner);
  OleUninitialize();
  return ok ? 0 : 1;
}
