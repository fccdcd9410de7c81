// Prints the time of one full-screen copy to the clipboard as the program does
// it (the cut-out and its picture bytes, its PNG from the system's encoder,
// then the bytes to a bitmap through the system's picture loader and all
// three formats onto the clipboard) beside the time of the system calls of a
// copy of the bitmap alone on the same picture bytes, the PNG encoder's time,
// and the program's own work in it (the cut-out, its picture bytes and the
// copies of the DIB and the PNG into their clipboard blocks) timed by itself,
// so that its share is visible. The system calls alone vary by a fifth from one copy
// to the next here, more than the program's own work takes: hence medians of
// many turns, and the own work timed directly rather than as a difference.
// Runs under Wine or on Windows.
#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "bench/desktop_picture.h"
#include "core/kept_image.h"
#include "core/picture_bytes.h"
#include "output/clipboard.h"
#include "runtime/png_encoder.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

template <class F>
double Time(F&& f) {
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  f();
  QueryPerformanceCounter(&b);
  return Seconds(a, b);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
    // A screen at work: the PNG's cost depends on what it compresses.
    core::Image screen = bench::Desktop(w, h);
    core::KeptImage board(w, h, core::Rgb(0xF0, 0xF0, 0xF0));
    board.SetBackgroundPicture(std::move(screen));
    const core::Rect selection{0, 0, w, h};

    const core::PictureBytes bytes = core::MakePictureBytes(board.image());
    const std::vector<std::uint8_t> png = rt::PngBytes(board.image(), selection, 96);
    // The cut-out of the whole screen, as the program makes it.
    const auto cutOut = [&] {
      core::KeptImage cut(32, 20, core::Rgb(0xFF, 0xFF, 0xFF));
      cut.Resize(selection.width, selection.height);
      cut.CopyFrom(board, selection, 0, 0);
      return cut;
    };
    // The copy of bytes into a clipboard block, as the DIB and the PNG are.
    const auto intoBlock = [](std::span<const std::uint8_t> data) {
      const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data.size());
      std::memcpy(GlobalLock(block), data.data(), data.size());
      GlobalUnlock(block);
      GlobalFree(block);
    };
    // Taken in turns, so that a busy moment of the machine hits all alike.
    std::vector<double> program, alone, encoder, own;
    for (int turn = 0; turn < 15; ++turn) {
      program.push_back(Time([&] {
        const core::KeptImage cut = cutOut();
        ok = SetClipboardPicture(cut.Picture(), rt::PngBytes(cut.image(), cut.bounds(), 96),
                                 {owner}) && ok;
      }));
      alone.push_back(Time([&] { ok = SystemCallsAlone(bytes, owner) && ok; }));
      encoder.push_back(Time([&] { ok = !rt::PngBytes(board.image(), selection, 96).empty() && ok; }));
      own.push_back(Time([&] {
        const core::PictureBytes cut = cutOut().Picture();
        intoBlock(std::span(cut).subspan(14));
        intoBlock(png);
        ok = cut.size() == bytes.size() && ok;
      }));
    }
    const double p = Median(program), a = Median(alone), e = Median(encoder), o = Median(own);
    const double megapixels = w * static_cast<double>(h) / 1e6;
    std::printf("clipboard copy %dx%d, three formats: %.1f ms; the bitmap alone, its system calls: "
                "%.1f ms; of the three: the PNG encoder %.1f ms (%.1f ms per megapixel, %zu bytes "
                "against %zu of the DIB), the program's own work %.1f ms, %.0f%% of the system's "
                "part (%.1f ms)%s\n",
                w, h, p * 1e3, a * 1e3, e * 1e3, e * 1e3 / megapixels, png.size(), bytes.size() - 14,
                o * 1e3, 100 * o / (p - o), (p - o) * 1e3, ok ? "" : " (a copy FAILED)");
  }
  DestroyWindow(owner);
  OleUninitialize();
  return ok ? 0 : 1;
}
