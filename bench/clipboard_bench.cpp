// Prints the time of one full-screen copy to the clipboard as the program does
// it (the cut-out and its picture bytes, then the bytes to a bitmap through
// the system's picture loader and onto the clipboard) beside the time of the
// system calls of that copy alone on the same picture bytes, so that the
// program's own share is visible. Runs under Wine or on Windows.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/kept_image.h"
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

// The system calls of a clipboard copy, one after the other, nothing else.
bool SystemCallsAlone(const core::PictureBytes& bytes, HWND owner) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  void* p = GlobalLock(block);
  RtlMoveMemory(p, bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(block, FALSE, &stream);
  IID iid{};
  CLSIDFromString(L"{7BF80980-BF32-101A-8BBB-00AA00300CAB}", &iid);
  IPicture* picture = nullptr;
  OleLoadPicture(stream, static_cast<LONG>(bytes.size()), TRUE, iid,
                 reinterpret_cast<void**>(&picture));
  OLE_HANDLE handle = 0;
  if (picture) picture->get_Handle(&handle);
  const HANDLE bitmap =
      CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, 0);
  bool ok = false;
  if (OpenClipboard(owner)) {
    ok = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
  }
  if (!ok && bitmap) DeleteObject(bitmap);
  if (picture) picture->Release();
  if (stream) stream->Release();
  GlobalFree(block);
  return ok;
}

}  // namespace

int wmain() {
  OleInitialize(nullptr);
  const HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
  bool ok = true;
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    core::Image screen(w, h, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) screen.row(y)[x] = core::Rgb(x & 255, y & 255, (x ^ y) & 255);
    }
    core::KeptImage board(w, h, core::Rgb(0xF0, 0xF0, 0xF0));
    board.SetBackgroundPicture(std::move(screen));
    const core::Rect selection{0, 0, w, h};

    const core::PictureBytes bytes = core::MakePictureBytes(board.image());
    // Taken in turns, so that a busy moment of the machine hits both alike.
    double program = 1e9, alone = 1e9;
    for (int run = 0; run < 7; ++run) {
      program = std::min(program, Best(1, [&] {
        core::KeptImage cut(32, 20, core::Rgb(0xFF, 0xFF, 0xFF));
        cut.Resize(selection.width, selection.height);
        cut.CopyFrom(board, selection, 0, 0);
        const core::PictureBytes picture = cut.Picture();
        ok = SetClipboardPicture(picture, {owner}) && ok;
      }));
      alone = std::min(alone, Best(1, [&] { ok = SystemCallsAlone(bytes, owner) && ok; }));
    }
    std::printf("clipboard copy %dx%d: %.1f ms; its system calls alone: %.1f ms; "
                "the program's own share %.0f%%%s\n",
                w, h, program * 1e3, alone * 1e3, 100 * (program - alone) / program,
                ok ? "" : " (a copy FAILED)");
  }
  DestroyWindow(owner);
  OleUninitialize();
  return ok ? 0 : 1;
}
