// Speed of the pixel core at screen sizes, each figure set beside the floor: a
// plain memcpy of as many bytes as the operation has to move, timed in this same
// process. "x_memcpy" is the time of one operation over the time of that memcpy;
// "floor_us" is the memcpy time itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

#include "core/kept_image.h"
#include "core/picture_bytes.h"

namespace {

using Clock = std::chrono::steady_clock;
using core::Image;
using core::KeptImage;
using core::Rgb;

// Seconds for one memcpy of `bytes`, averaged over about a tenth of a second.
double MemcpySeconds(std::size_t bytes) {
  static std::map<std::size_t, double> known;
  if (const auto it = known.find(bytes); it != known.end()) return it->second;
  std::vector<std::uint8_t> from(bytes, 0x5A), to(bytes, 0);
  for (int i = 0; i < 3; ++i) std::memcpy(to.data(), from.data(), bytes);  // warm up
  int copies = 0;
  const auto start = Clock::now();
  std::chrono::duration<double> spent{};
  do {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    ++copies;
    spent = Clock::now() - start;
  } while (spent.count() < 0.1);
  return known[bytes] = spent.count() / copies;
}

void ReportAgainstFloor(benchmark::State& state, double secondsTimed, std::size_t floorBytes) {
  const double floor = MemcpySeconds(floorBytes);
  state.counters["floor_us"] = floor * 1e6;
  state.counters["x_memcpy"] = secondsTimed / static_cast<double>(state.iterations()) / floor;
}

std::size_t FrameBytes(int w, int h) { return 4 * static_cast<std::size_t>(w) * h; }

// A screenful that is not one flat colour.
Image Screen(int w, int h) {
  Image image(w, h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.row(y)[x] = Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                            static_cast<std::uint8_t>(x ^ y));
    }
  }
  return image;
}

// A board whose background picture is a whole screen, as on the selecting board.
KeptImage BoardOverScreen(int w, int h) {
  KeptImage board(w, h, Rgb(0xFF, 0xFF, 0xFF));
  board.SetBackgroundPicture(Screen(w, h));
  board.TakeDamage();
  return board;
}

// (a) The picture bytes of a kept image.
void BM_MakePictureBytes(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const KeptImage board = BoardOverScreen(w, h);
  std::size_t size = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    core::PictureBytes bytes = core::MakePictureBytes(board.image());
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  const std::chrono::duration<double> spent = Clock::now() - start;
  ReportAgainstFloor(state, spent.count(), size);
}

// (b) Clear after the whole board was changed. Only the Clear is timed; the
// copy that changes the board runs with the timer paused.
void BM_ClearWholeBoard(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  KeptImage board = BoardOverScreen(w, h);
  KeptImage other(w, h, Rgb(0x10, 0x20, 0x30));
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.CopyFrom(other, other.image().bounds(), 0, 0);
    board.TakeDamage();
    state.ResumeTiming();
    const auto start = Clock::now();
    board.Clear();
    spent += std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(board.image().pixels.data());
  }
  ReportAgainstFloor(state, spent, FrameBytes(w, h));
}

// (c) One rubber-band step: clear, then outline the selection moved by a pixel.
void BM_RubberBandStep(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  KeptImage board = BoardOverScreen(w, h);
  const core::Pen pen{Rgb(0, 0xFF, 0), 2};
  const core::Brush hollow{};
  int shift = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    board.Clear();
    board.DrawRectangle(w / 8 + shift, h / 8 + shift, w / 2 + shift, h / 2 + shift, pen, hollow);
    benchmark::DoNotOptimize(board.TakeDamage());
    shift = (shift + 1) % (w / 4);
  }
  const std::chrono::duration<double> spent = Clock::now() - start;
  ReportAgainstFloor(state, spent.count(), FrameBytes(w, h));
}

// (d) A full-screen cut-out: a fresh target sized to the screen, the whole
// screen copied in, and its picture bytes made.
void BM_FullScreenCutOut(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const KeptImage screen = BoardOverScreen(w, h);
  const auto start = Clock::now();
  for (auto _ : state) {
    KeptImage target(1, 1, Rgb(0xFF, 0xFF, 0xFF));
    target.Resize(w, h);
    target.CopyFrom(screen, screen.image().bounds(), 0, 0);
    core::PictureBytes bytes = core::MakePictureBytes(target.image());
    benchmark::DoNotOptimize(bytes.data());
  }
  const std::chrono::duration<double> spent = Clock::now() - start;
  ReportAgainstFloor(state, spent.count(), FrameBytes(w, h));
}

void ScreenSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"})
      ->Args({1920, 1080})
      ->Args({3840, 2160})
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}

BENCHMARK(BM_MakePictureBytes)->Apply(ScreenSizes);
BENCHMARK(BM_ClearWholeBoard)->Apply(ScreenSizes);
BENCHMARK(BM_RubberBandStep)->Apply(ScreenSizes);
BENCHMARK(BM_FullScreenCutOut)->Apply(ScreenSizes);

}  // namespace

BENCHMARK_MAIN();
