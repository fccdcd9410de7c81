// Prints the time of writing one full-screen 3840 x 2160 picture through the
// save's writer (temporary file, flush, replace) beside one plain WriteFile of
// the same bytes into the same folder, with and without a flush. Runs under
// Wine or on Windows: file_bench [FOLDER], by default the current folder.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/picture_bytes.h"
#include "runtime/file_replace.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

struct Figures {
  double best = 1e9;
  double median = 0;
};

// Times `f` `runs` times; `between` runs untimed before each.
template <class F, class G>
Figures Measure(int runs, F&& f, G&& between) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    // Runs before the first counter reading, so the time spent deleting files is left out of the
    // result.
    between();
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    f();
    QueryPerformanceCounter(&b);
    times.push_back(Seconds(a, b));
  }
  std::sort(times.begin(), times.end());
  // Needs at least one run, since an empty list has no front. With 9 runs the median is times[4],
  // the fifth smallest; an even number of runs would give the upper of the two middle values.
  return {times.front(), times[times.size() / 2]};
}

bool PlainWrite(const std::wstring& path, const core::PictureBytes& bytes, bool flush) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // WriteFile takes a 32-bit length, so one call covers pictures below 4 GiB. The count is
  // compared too, because a short write must not pass as a full one.
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // The call stands before `&& ok` so that it runs whatever the write returned; the close below is
  // ordered the same way, which releases the handle on every path.
  if (flush) ok = FlushFileBuffers(file) && ok;
  return CloseHandle(file) && ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring folder = argc > 1 ? argv[1] : L".";
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  constexpr int kWidth = 3840, kHeight = 2160, kRuns = 9;
  core::Image image(kWidth, kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    // Varies the pixels with their position instead of leaving one flat colour: x = 300, y = 10
    // gives (44, 10, 38).
    for (int x = 0; x < kWidth; ++x) image.row(y)[x] = core::Rgb(x & 255, y & 255, (x ^ y) & 255);
  }
  const core::PictureBytes bytes = core::MakePictureBytes(image);
  const std::wstring target = folder + L"file_bench_picture.bmp";
  const std::wstring plain = folder + L"file_bench_plain.bmp";
  auto removeBoth = [&] {
    DeleteFileW(target.c_str());
    DeleteFileW(plain.c_str());
  };

  bool ok = true;
  // The write stands before `&& ok`, so a failed run does not stop the later ones from being
  // timed, and one failure keeps `ok` false to the end.
  const Figures replacing = Measure(kRuns, [&] { ok = rt::WriteFileReplacing(target, bytes) && ok; },
                                    removeBoth);
  // Must follow the measurement above: removeBoth runs before a write and not after it, so the
  // last of those runs leaves the target in place and even the first run here replaces an existing
  // file.
  const Figures replacingOver = Measure(
      kRuns, [&] { ok = rt::WriteFileReplacing(target, bytes) && ok; }, [] {});
  const Figures flushed = Measure(kRuns, [&] { ok = PlainWrite(plain, bytes, true) && ok; },
                                  removeBoth);
  const Figures unflushed = Measure(kRuns, [&] { ok = PlainWrite(plain, bytes, false) && ok; },
                                    removeBoth);
  removeBoth();

  std::printf("writing %dx%d (%zu bytes), best / median of %d, ms:\n", kWidth, kHeight,
              bytes.size(), kRuns);
  std::printf("  WriteFileReplacing, new file:       %7.2f / %7.2f\n", replacing.best * 1e3,
              replacing.median * 1e3);
  std::printf("  WriteFileReplacing, over the file:  %7.2f / %7.2f\n", replacingOver.best * 1e3,
              replacingOver.median * 1e3);
  std::printf("  one WriteFile, flushed:             %7.2f / %7.2f\n", flushed.best * 1e3,
              flushed.median * 1e3);
  std::printf("  one WriteFile, not flushed:         %7.2f / %7.2f\n", unflushed.best * 1e3,
              unflushed.median * 1e3);
  // The ratios compare medians, which one slow run moves less than it would a mean. The figures
  // are printed even after a failure, with the mark at the end of the line.
  std::printf("  replacing / plain flushed: %.2f x; replacing / plain unflushed: %.2f x%s\n",
              replacing.median / flushed.median, replacing.median / unflushed.median,
              ok ? "" : " (a write FAILED)");
  return ok ? 0 : 1;
}
