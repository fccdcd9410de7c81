// Prints what a PNG save costs against a BMP save of the same picture, at
// 1920 x 1080 and 3840 x 2160: from the moment the save begins (Enter, or the
// save dialog's answer) to the complete file, through the save's own writer
// (the cut-out, the encoding or the picture bytes, the temporary file, the
// replace), the PNG encoder's time alone and per megapixel, and the sizes.
// Two pictures: one like a working desktop (wallpaper, windows of text, a
// photograph), and noise, which nothing predicts (the encoder's worst case). Runs under Wine
// or on Windows: png_bench [FOLDER], by default the current folder.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/kept_image.h"
#include "bench/desktop_picture.h"
#include "core/picture_bytes.h"
#include "runtime/file_replace.h"
#include "runtime/png_encoder.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

template <class F>
double Median(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    f();
    QueryPerformanceCounter(&b);
    times.push_back(Seconds(a, b));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

core::Image Noise(int w, int h) {
  core::Image image(w, h, 0);
  std::uint32_t state = 1;
  for (core::Pixel& p : image.pixels) {
    state = state * 1664525u + 1013904223u;
    p = (state >> 8) & 0x00FFFFFFu;
  }
  return image;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring folder = argc > 1 ? argv[1] : L".";
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  const std::wstring bmpPath = folder + L"png_bench_picture.bmp";
  const std::wstring pngPath = folder + L"png_bench_picture.png";
  constexpr int kRuns = 5;
  bool ok = true;
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    for (const auto& [name, picture] : {std::pair{"desktop", bench::Desktop(w, h)},
                                        std::pair{"noise", Noise(w, h)}}) {
      core::KeptImage screen(w, h, 0);
      screen.SetBackgroundPicture(picture);
      const core::Rect all{0, 0, w, h};
      const auto cutOut = [&] {
        core::KeptImage cut(32, 20, core::Rgb(0xF0, 0xF0, 0xF0));
        cut.Resize(w, h);
        cut.CopyFrom(screen, all, 0, 0);
        return cut;
      };
      std::size_t pngSize = 0;
      const double bmpSave = Median(kRuns, [&] {
        const core::KeptImage cut = cutOut();
        core::PictureByteStream stream = cut.PictureStream();
        ok = rt::WriteFileReplacing(bmpPath, [&] { return stream.Next(); }) && ok;
      });
      const double pngSave = Median(kRuns, [&] {
        const core::KeptImage cut = cutOut();
        const std::vector<std::uint8_t> png = rt::PngBytes(cut.image(), cut.bounds(), 96);
        pngSize = png.size();
        ok = rt::WriteFileReplacing(pngPath, png) && ok;
      });
      const double encoder = Median(kRuns, [&] { ok = !rt::PngBytes(picture, all, 96).empty() && ok; });
      const double megapixels = w * static_cast<double>(h) / 1e6;
      std::printf("%dx%d %s: save to the complete file, BMP %.1f ms, PNG %.1f ms (%.1f x); "
                  "PNG encoder %.1f ms, %.1f ms per megapixel; PNG %zu bytes, BMP %zu (%.1f%%)%s\n",
                  w, h, name, bmpSave * 1e3, pngSave * 1e3, pngSave / bmpSave, encoder * 1e3,
                  encoder * 1e3 / megapixels, pngSize, core::MakePictureBytes(picture).size(),
                  100.0 * pngSize / core::MakePictureBytes(picture).size(), ok ? "" : " (FAILED)");
      std::fflush(stdout);
    }
  }
  DeleteFileW(bmpPath.c_str());
  DeleteFileW(pngPath.c_str());
  return ok ? 0 : 1;
}
