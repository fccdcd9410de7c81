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
#include "core/overlay.h"
#include "core/picture_bytes.h"
#include "core/selection_aids.h"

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

// (e) One drag step as the selecting board takes it, with the aids (aids=1) or
// without (aids=0): the rubber-band step, then the readout and the loupe made
// for the new pointer and every screen area that changed composed with them,
// as the board hands it to the screen.
void BM_DragStep(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool aids = state.range(2) != 0;
  KeptImage board = BoardOverScreen(w, h);
  const Image frozen = board.image();
  const core::Pen pen{Rgb(0, 0xFF, 0), 2};
  const core::Brush hollow{};
  const core::Size screen{w, h};
  std::vector<core::OverlayItem> shown;
  int shift = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    const core::PointRecord from{w / 8, h / 8}, to{w / 2 + shift, h / 2 + shift};
    board.Clear();
    board.DrawRectangle(from.x, from.y, to.x, to.y, pen, hollow);
    const std::vector<core::Rect> damage = board.TakeDamage();
    if (aids) {
      std::vector<core::OverlayItem> items;
      const core::Rect selection = core::SelectionRectangle(from, to);
      Image label = core::ReadoutLabel(selection);
      const core::Rect readout = core::PlaceReadout(selection, {label.width, label.height}, screen);
      items.push_back({readout, std::move(label)});
      items.push_back({core::PlaceLoupe(to, core::LoupeSize(), screen), core::DrawLoupe(frozen, to)});
      for (const core::Rect& r : damage) {
        if (core::Meets(items, r)) benchmark::DoNotOptimize(core::Composite(board.image(), items, r));
      }
      for (const core::Rect& area : core::RepaintAreas(shown, items)) {
        benchmark::DoNotOptimize(core::Composite(board.image(), items, area));
      }
      shown = std::move(items);
    }
    benchmark::DoNotOptimize(damage.data());
    shift = (shift + 1) % (w / 4);
  }
  const std::chrono::duration<double> spent = Clock::now() - start;
  ReportAgainstFloor(state, spent.count(), FrameBytes(w, h));
}

BENCHMARK(BM_MakePictureBytes)->Apply(ScreenSizes);
BENCHMARK(BM_ClearWholeBoard)->Apply(ScreenSizes);
BENCHMARK(BM_RubberBandStep)->Apply(ScreenSizes);
BENCHMARK(BM_FullScreenCutOut)->Apply(ScreenSizes);
BENCHMARK(BM_DragStep)
    ->ArgNames({"w", "h", "aids"})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
