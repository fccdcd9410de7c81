// Speed of the pixel core at screen sizes, each figure set beside the floor: a
// plain memcpy of as many bytes as the operation has to move, timed in this same
// process. "x_memcpy" is the time of one operation over the time of that memcpy;
// "floor_us" is the memcpy time itself. At the end, for every full-frame
// operation, its cost per pixel at 7680 x 4320 over its cost per pixel at
// 1920 x 1080: 1.0 is a cost that grows exactly with the screen.
//
// A full-frame operation runs once per capture on a frame that is not in the
// processor's caches, so each one (and its memcpy floor) is timed with the
// caches emptied before it. Timed warm, a 1080p frame stays in a large cache
// from one run to the next while an 8K one cannot, and even a memcpy then
// costs more than twice as much per pixel at 8K. The steps of a drag repeat
// over the same board and are timed warm.
#include <benchmark/benchmark.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/kept_image.h"
#include "core/marks/mark.h"
#include "core/marks/mark_history.h"
#include "core/overlay.h"
#include "core/picture_bytes.h"
#include "core/selection_aids.h"
#include "core/selection_handles.h"
#include "core/window_list.h"

namespace {

using Clock = std::chrono::steady_clock;
using core::Image;
using core::KeptImage;
using core::Rgb;

// Writes over twice the last-level cache (at least 64 MB, at most 1 GB), which
// leaves none of a frame in it.
void EmptyCaches() {
  static std::vector<std::uint8_t> sweep = [] {
    const long reported = sysconf(_SC_LEVEL3_CACHE_SIZE);
    const std::size_t twice = 2 * static_cast<std::size_t>(std::max(reported, 0L));
    return std::vector<std::uint8_t>(std::clamp<std::size_t>(twice, 64u << 20, 1u << 30));
  }();
  static std::uint8_t value = 0;
  std::memset(sweep.data(), ++value, sweep.size());
  benchmark::DoNotOptimize(sweep.data());
  benchmark::ClobberMemory();
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds for one memcpy of `bytes` from and to memory outside the caches,
// averaged over about a tenth of a second of copying.
double MemcpySeconds(std::size_t bytes) {
  static std::map<std::size_t, double> known;
  if (const auto it = known.find(bytes); it != known.end()) return it->second;
  std::vector<std::uint8_t> from(bytes, 0x5A), to(bytes, 0);
  int copies = 0;
  double spent = 0;
  do {
    EmptyCaches();
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    spent += SecondsSince(start);
    ++copies;
  } while (spent < 0.1 || copies < 3);
  return known[bytes] = spent / copies;
}

// Runs `operation` once with the caches emptied before it, outside the
// benchmark's timer; returns the seconds that the operation alone took.
template <typename Operation>
double TimeCold(benchmark::State& state, Operation&& operation) {
  state.PauseTiming();
  EmptyCaches();
  state.ResumeTiming();
  const auto start = Clock::now();
  operation();
  return SecondsSince(start);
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
  double spent = 0;
  for (auto _ : state) {
    spent += TimeCold(state, [&] {
      core::PictureBytes bytes = core::MakePictureBytes(board.image());
      size = bytes.size();
      benchmark::DoNotOptimize(bytes.data());
    });
  }
  ReportAgainstFloor(state, spent, size);
}

// (b) Clear after the whole board was drawn over. Only the Clear is timed; the
// drawing runs with the timer paused.
void BM_ClearWholeBoard(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  KeptImage board = BoardOverScreen(w, h);
  const core::Pen pen{Rgb(0x10, 0x20, 0x30), 1};
  const core::Brush solid{false, Rgb(0x10, 0x20, 0x30)};
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    board.DrawRectangle(0, 0, w, h, pen, solid);
    board.TakeDamage();
    state.ResumeTiming();
    spent += TimeCold(state, [&] {
      board.Clear();
      benchmark::DoNotOptimize(board.image().pixels.data());
    });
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

// The marks drawn on a selection, each step as the capture window takes it:
// the board (the frozen picture with the marks) repainted over the areas that
// changed, and nothing else.
namespace marks = core::marks;

marks::Mark MakeMark(marks::Tool tool, marks::Width width, std::vector<core::PointRecord> points) {
  marks::Mark mark;
  mark.tool = tool;
  mark.width = width;
  mark.colour = marks::SwatchColour(marks::Swatch::Red);
  mark.points = std::move(points);
  return mark;
}

// A path that wanders over the screen a few pixels a point, as a hand draws.
core::PointRecord PathPoint(int k, int w, int h) {
  const double t = k * 0.004;
  return {static_cast<int>(w / 2 + (w / 3) * std::sin(t * 3.1) + 40 * std::sin(t * 29)),
          static_cast<int>(h / 2 + (h / 3) * std::sin(t * 2.3) + 40 * std::cos(t * 31))};
}

void PaintAreas(Image& board, const Image& frozen, std::span<const marks::Mark> all,
                const marks::Mark* draft, core::Rect clip, const std::vector<core::Rect>& areas) {
  for (const core::Rect& area : areas) marks::PaintMarks(board, frozen, all, draft, clip, area);
}

// One pen (or marker) step: the path of `points` points gains one, and the
// new segment's footprint is repainted with the path as the draft.
void PathStep(benchmark::State& state, marks::Tool tool) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int n = static_cast<int>(state.range(2));
  const Image frozen = Screen(w, h);
  Image board = frozen;
  const core::Rect selection = frozen.bounds();
  marks::Mark draft = MakeMark(tool, marks::Width::Medium, {});
  for (int k = 0; k < n; ++k) draft.points.push_back(PathPoint(k, w, h));
  int k = n;
  for (auto _ : state) {
    const core::PointRecord last = draft.points.back(), next = PathPoint(k++, w, h);
    draft.points.push_back(next);
    const marks::Mark segment = MakeMark(tool, marks::Width::Medium, {last, next});
    PaintAreas(board, frozen, {}, &draft, selection, marks::Footprint(segment));
    benchmark::DoNotOptimize(board.row(0));
    if (static_cast<int>(draft.points.size()) >= 2 * n) draft.points.erase(draft.points.begin(), draft.points.begin() + n);
  }
}

void BM_MarkPenStep(benchmark::State& state) { PathStep(state, marks::Tool::Pen); }
void BM_MarkMarkerStep(benchmark::State& state) { PathStep(state, marks::Tool::Marker); }

// One step of drawing a rectangle (shape=0), an ellipse (shape=1), an arrow
// (shape=2, from the tail to the head) or a mosaic (shape=3) over half the
// screen: its corner moves a few pixels and the old and the new footprints are
// repainted, the two of each place taken together where that costs no more.
void BM_MarkShapeDragStep(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  constexpr marks::Tool kShapes[] = {marks::Tool::Rectangle, marks::Tool::Ellipse,
                                     marks::Tool::Arrow, marks::Tool::Mosaic};
  const marks::Tool tool = kShapes[state.range(2)];
  const Image frozen = Screen(w, h);
  Image board = frozen;
  const core::Rect selection = frozen.bounds();
  int shift = 0;
  marks::Mark before = MakeMark(tool, marks::Width::Medium, {{w / 8, h / 8}, {w / 2, h / 2}});
  for (auto _ : state) {
    shift = (shift + 3) % (w / 4);
    const marks::Mark after =
        MakeMark(tool, marks::Width::Medium, {{w / 8, h / 8}, {w / 2 + shift, h / 2 + shift}});
    const std::vector<core::Rect> old = marks::Footprint(before), now = marks::Footprint(after);
    std::vector<core::Rect> areas;
    for (std::size_t i = 0; i < std::max(old.size(), now.size()); ++i) {
      if (i < old.size() && i < now.size() && core::WorthJoining(old[i], now[i])) {
        areas.push_back(core::Union(old[i], now[i]));
        continue;
      }
      if (i < old.size()) areas.push_back(old[i]);
      if (i < now.size()) areas.push_back(now[i]);
    }
    PaintAreas(board, frozen, {}, &after, selection, areas);
    benchmark::DoNotOptimize(board.row(0));
    before = after;
  }
}

// Two hundred marks of every kind over a whole screen.
std::vector<marks::Mark> ManyMarks(int count, int w, int h) {
  std::mt19937 random(7);
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<marks::Mark> all;
  for (int i = 0; i < count; ++i) {
    const auto tool = static_cast<marks::Tool>(i % marks::kToolCount);
    const auto width = static_cast<marks::Width>(i % marks::kWidthCount);
    const core::PointRecord at{between(0, w - 1), between(0, h - 1)};
    const core::PointRecord to{std::clamp(at.x + between(-w / 3, w / 3), 0, w),
                               std::clamp(at.y + between(-h / 3, h / 3), 0, h)};
    marks::Mark mark = MakeMark(tool, width, {at, to});
    mark.colour = marks::kSwatches[i % marks::kSwatchCount];
    if (tool == marks::Tool::Pen || tool == marks::Tool::Marker) {
      // 200 points a few pixels apart, turning as a hand does.
      double x = at.x, y = at.y, heading = between(0, 628) / 100.0;
      for (int k = 0; k < 200; ++k) {
        heading += between(-30, 30) / 100.0;
        x = std::clamp(x + 5 * std::cos(heading), 0.0, w - 1.0);
        y = std::clamp(y + 5 * std::sin(heading), 0.0, h - 1.0);
        mark.points.push_back({static_cast<int>(x), static_cast<int>(y)});
      }
    } else if (tool == marks::Tool::Text) {
      mark.points = {at};
      mark.text = {240, 36, std::vector<std::uint8_t>(240 * 36, 200)};
    } else if (tool == marks::Tool::Step) {
      mark.points = {at};
      mark.number = i / marks::kToolCount + 1;
    } else if (tool == marks::Tool::Mosaic) {
      mark.points = {at, {std::min(at.x + 300, w), std::min(at.y + 200, h)}};
    }
    all.push_back(std::move(mark));
  }
  return all;
}

// Undo and redo with 200 marks on a full-screen selection, each with the
// areas it returns repainted: all 200 undone one by one, then redone. The
// counters give the mean and the slowest of either.
void BM_MarkUndoRedo(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Image frozen = Screen(w, h);
  Image board = frozen;
  const core::Rect selection = frozen.bounds();
  marks::MarkHistory history;
  for (marks::Mark& mark : ManyMarks(200, w, h)) history.Add(std::move(mark));
  marks::PaintMarks(board, frozen, history.marks(), nullptr, selection, selection);
  double spent = 0, slowest = 0;
  long long steps = 0;
  bool undoing = true;
  for (auto _ : state) {
    if (undoing ? !history.CanUndo() : !history.CanRedo()) undoing = !undoing;
    const auto start = Clock::now();
    const std::vector<core::Rect> areas = undoing ? history.Undo() : history.Redo();
    PaintAreas(board, frozen, history.marks(), nullptr, selection, areas);
    benchmark::DoNotOptimize(board.row(0));
    const double took = SecondsSince(start);
    spent += took;
    slowest = std::max(slowest, took);
    ++steps;
  }
  state.counters["mean_ms"] = spent / static_cast<double>(steps) * 1e3;
  state.counters["slowest_ms"] = slowest * 1e3;
}

// The cut-out of the selection from the board with no marks and with 200:
// the board already holds them, so it costs the same. whole=1 times the
// worst case instead: the whole selection repainted with the 200 marks.
void BM_MarkCutOut(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const int count = static_cast<int>(state.range(2));
  const bool whole = state.range(3) != 0;
  const Image frozen = Screen(w, h);
  Image board = frozen;
  const std::vector<marks::Mark> all = ManyMarks(count, w, h);
  const core::Rect selection = frozen.bounds();
  marks::PaintMarks(board, frozen, all, nullptr, selection, selection);
  double spent = 0;
  for (auto _ : state) {
    spent += TimeCold(state, [&] {
      if (whole) {
        marks::PaintMarks(board, frozen, all, nullptr, selection, selection);
        benchmark::DoNotOptimize(board.row(0));
      } else {
        Image cut = core::CutOutPixels(board, selection);
        benchmark::DoNotOptimize(cut.row(0));
      }
    });
  }
  ReportAgainstFloor(state, spent, FrameBytes(w, h));
}

// (d) A full-screen cut-out: a fresh target sized to the screen, the whole
// screen copied in, and its picture bytes made.
void BM_FullScreenCutOut(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const KeptImage screen = BoardOverScreen(w, h);
  double spent = 0;
  for (auto _ : state) {
    spent += TimeCold(state, [&] {
      KeptImage target(1, 1, Rgb(0xFF, 0xFF, 0xFF));
      target.Resize(w, h);
      target.CopyFrom(screen, screen.image().bounds(), 0, 0);
      core::PictureBytes bytes = core::MakePictureBytes(target.image());
      benchmark::DoNotOptimize(bytes.data());
    });
  }
  ReportAgainstFloor(state, spent, FrameBytes(w, h));
}

// (e) The snapshot handed to the selecting board: the screen's 32-bit words
// read into an image, which the board takes as its background.
void BM_SnapshotToBoard(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const Image screen = Screen(w, h);
  double spent = 0;
  for (auto _ : state) {
    spent += TimeCold(state, [&] {
      KeptImage board(1, 1, Rgb(0xF0, 0xF0, 0xF0));
      board.Resize(w, 80);
      board.Resize(w, h);
      board.SetBackgroundPicture(core::ImageFromWords(screen.pixels.data(), w, h));
      benchmark::DoNotOptimize(board.image().pixels.data());
    });
  }
  ReportAgainstFloor(state, spent, FrameBytes(w, h));
}

// (f) The first rubber-band step on a fresh board: its own pixels are made
// from the picture.
void BM_FirstDrawing(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const core::Pen pen{Rgb(0, 0xFF, 0), 2};
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KeptImage board = BoardOverScreen(w, h);
    state.ResumeTiming();
    spent += TimeCold(state, [&] {
      board.Clear();
      board.DrawRectangle(1, 1, w / 2, h / 2, pen, core::Brush{});
      benchmark::DoNotOptimize(board.image().pixels.data());
    });
  }
  ReportAgainstFloor(state, spent, FrameBytes(w, h));
}

void AtScreenSizes(benchmark::internal::Benchmark* b) {
  b->Args({1920, 1080})
      ->Args({3840, 2160})
      ->Args({7680, 4320})
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}

void ScreenSizes(benchmark::internal::Benchmark* b) { AtScreenSizes(b->ArgNames({"w", "h"})); }

// The same sizes for a step of a drag, which touches the outline's pixels and
// not the frame: no per-pixel ratio for it.
void StepScreenSizes(benchmark::internal::Benchmark* b) {
  AtScreenSizes(b->ArgNames({"screen_w", "screen_h"}));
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
  const core::Screens screen = core::OneScreen({w, h});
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
      items.push_back({core::PlaceLoupe(to, core::LoupeSize(core::kBaseDpi), screen), core::DrawLoupe(frozen, to, core::kBaseDpi)});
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

// The overlay's change handed to the screen as the board does it: the areas
// to repaint, and in each the parts where aids lie composed over the kept
// image (the rest is a plain copy of it, done by the system).
void PaintOverlayChange(const Image& kept, const std::vector<core::OverlayItem>& before,
                        const std::vector<core::OverlayItem>& after) {
  for (const core::Rect& area : core::RepaintAreas(before, after)) {
    const core::PaintSplit split = core::SplitForPainting(after, area, kept.bounds());
    for (const core::Rect& part : split.composed) {
      benchmark::DoNotOptimize(core::Composite(kept, after, part));
    }
    benchmark::DoNotOptimize(split.plain.data());
  }
}

void AddReadout(std::vector<core::OverlayItem>& items, core::Rect selection,
                const core::Screens& screen) {
  Image label = core::ReadoutLabel(selection);
  const core::Rect at = core::PlaceReadout(selection, {label.width, label.height}, screen);
  if (!at.empty()) items.push_back({at, std::move(label)});
}

// Cascaded top-level windows over the whole screen, each with a toolbar and a
// panel that holds a button and a field: five nodes a window.
core::WindowList CascadedWindows(int count, int w, int h) {
  const int ww = w / 3, wh = h / 3;
  core::WindowList windows;
  for (int k = 0; k < count; ++k) {
    const int left = (k * 37) % (w - ww), top = (k * 23) % (h - wh);
    const int self = static_cast<int>(windows.size());
    windows.push_back({{left, top, ww, wh}, -1});
    windows.push_back({{left, top, ww, 40}, self});
    windows.push_back({{left + 20, top + 60, ww / 2, wh / 2}, self});
    windows.push_back({{left + 40, top + 80, 120, 30}, self + 2});
    windows.push_back({{left + 40, top + 140, ww / 3, wh / 4}, self + 2});
  }
  return windows;
}

// One hover step before any drag: the rectangle under the new pointer among
// 200 windows, its highlight outline, readout and the loupe, and the screen
// areas of the old and the new aids repainted. The pointer jumps far enough
// each step that the highlight changes on most steps.
void BM_HoverStep(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const KeptImage board = BoardOverScreen(w, h);
  const Image& kept = board.image();
  const core::WindowList windows = CascadedWindows(200, w, h);
  const core::Pen pen{Rgb(0, 0xFF, 0), 2};
  const core::Screens screen = core::OneScreen({w, h});
  std::vector<core::OverlayItem> shown;
  core::Rect highlighted;
  long long changes = 0;
  int step = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    const core::PointRecord p{(step * 97) % w, (step * 61) % h};
    int stepsOut = 0;
    const core::Rect offered = core::OfferedRectangle(windows, p, stepsOut, board.bounds());
    changes += offered != highlighted;
    highlighted = offered;
    std::vector<core::OverlayItem> items = core::OutlineItems(offered, pen);
    AddReadout(items, offered, screen);
    items.push_back({core::PlaceLoupe(p, core::LoupeSize(core::kBaseDpi), screen), core::DrawLoupe(kept, p, core::kBaseDpi)});
    PaintOverlayChange(kept, shown, items);
    shown = std::move(items);
    ++step;
  }
  const std::chrono::duration<double> spent = Clock::now() - start;
  ReportAgainstFloor(state, spent.count(), FrameBytes(w, h));
  state.counters["nodes"] = static_cast<double>(windows.size());
  state.counters["changed"] =
      static_cast<double>(changes) / static_cast<double>(state.iterations());
}

// One step of a drag that adjusts a selection (move=0: its bottom-right
// handle, move=1: inside, which moves every band): the new rectangle, its
// outline, handles and readout, and the screen areas of the old and the new
// aids repainted.
void BM_HandleDragStep(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const core::Grip grip = state.range(2) != 0 ? core::Grip::Inside : core::Grip::BottomRight;
  const core::Pixel handleFill = Rgb(0xFF, 0xFF, 0xFF);
  const KeptImage board = BoardOverScreen(w, h);
  const Image& kept = board.image();
  const core::Pen pen{Rgb(0, 0xFF, 0), 2};
  const core::Screens screen = core::OneScreen({w, h});
  const core::Rect atPress{w / 8, h / 8, w / 2, h / 2};
  std::vector<core::OverlayItem> shown;
  int shift = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    const core::Rect selection = core::DragGrip(atPress, grip, shift, shift, screen);
    std::vector<core::OverlayItem> items = core::OutlineItems(selection, pen);
    for (core::OverlayItem& handle : core::HandleItems(selection, handleFill, pen.colour, screen)) {
      items.push_back(std::move(handle));
    }
    AddReadout(items, selection, screen);
    PaintOverlayChange(kept, shown, items);
    shown = std::move(items);
    shift = (shift + 1) % (w / 4);
  }
  const std::chrono::duration<double> spent = Clock::now() - start;
  ReportAgainstFloor(state, spent.count(), FrameBytes(w, h));
}

BENCHMARK(BM_MakePictureBytes)->Apply(ScreenSizes);
BENCHMARK(BM_ClearWholeBoard)->Apply(ScreenSizes);
BENCHMARK(BM_RubberBandStep)->Apply(StepScreenSizes);
BENCHMARK(BM_MarkPenStep)
    ->ArgNames({"screen_w", "screen_h", "points"})
    ->Args({3840, 2160, 100})
    ->Args({3840, 2160, 2000})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_MarkMarkerStep)
    ->ArgNames({"screen_w", "screen_h", "points"})
    ->Args({3840, 2160, 100})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_MarkShapeDragStep)
    ->ArgNames({"screen_w", "screen_h", "shape"})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Args({3840, 2160, 2})
    ->Args({3840, 2160, 3})
    ->Args({7680, 4320, 0})
    ->Args({7680, 4320, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_MarkUndoRedo)
    ->ArgNames({"screen_w", "screen_h"})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_MarkCutOut)
    ->ArgNames({"screen_w", "screen_h", "marks", "whole"})
    ->Args({3840, 2160, 0, 0})
    ->Args({3840, 2160, 200, 0})
    ->Args({3840, 2160, 200, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_FullScreenCutOut)->Apply(ScreenSizes);
BENCHMARK(BM_DragStep)
    ->ArgNames({"w", "h", "aids"})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_HoverStep)
    ->ArgNames({"w", "h"})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_HandleDragStep)
    ->ArgNames({"w", "h", "move"})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_SnapshotToBoard)->Apply(ScreenSizes);
BENCHMARK(BM_FirstDrawing)->Apply(ScreenSizes);

// Shows every run as usual and keeps its time per pixel, by operation and size.
class PerPixelReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.benchmark_name();
      if (name.rfind("BM_Mark", 0) == 0 || name.rfind("BM_RubberBandStep/", 0) == 0) {
        StepFigures& figures = steps_[name];
        figures.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        for (const char* counter : {"mean_ms", "slowest_ms"}) {
          if (const auto it = run.counters.find(counter); it != run.counters.end()) {
            figures.counters[counter] = it->second.value;
          }
        }
      }
      const std::size_t slash = name.find('/');
      int w = 0, h = 0;
      if (slash == std::string::npos || std::sscanf(name.c_str() + slash, "/w:%d/h:%d", &w, &h) != 2) {
        continue;
      }
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      perPixel_[name.substr(0, slash)][w] = seconds / (static_cast<double>(w) * h);
    }
  }

  void PrintRatios() const {
    const double small = MemcpySeconds(FrameBytes(1920, 1080)) / (1920.0 * 1080);
    const double large = MemcpySeconds(FrameBytes(7680, 4320)) / (7680.0 * 4320);
    std::printf("\nper-pixel cost, 7680x4320 over 1920x1080 (goal: at most 1.3)\n");
    std::printf("  %-22s %5.2f   (the floor: one memcpy of a frame)\n", "memcpy", large / small);
    for (const auto& [operation, bySize] : perPixel_) {
      const auto small = bySize.find(1920), large = bySize.find(7680);
      if (small == bySize.end() || large == bySize.end()) continue;
      std::printf("  %-22s %5.2f   (%.2f ns/pixel at 1080p, %.2f ns/pixel at 8K)\n",
                  operation.c_str(), large->second / small->second, small->second * 1e9,
                  large->second * 1e9);
    }
  }

  // The marks' steps beside the rubber-band step on a screen of the same size.
  void PrintMarkFigures() const {
    const auto band = steps_.find("BM_RubberBandStep/screen_w:3840/screen_h:2160/real_time");
    if (band == steps_.end()) return;
    std::printf("\nmarks, beside the rubber-band step on the same screen (%.1f us at 3840x2160)\n",
                band->second.seconds * 1e6);
    for (const auto& [name, figures] : steps_) {
      if (name.rfind("BM_Mark", 0) != 0) continue;
      const std::string shown = name.substr(0, name.rfind("/real_time"));
      if (const auto mean = figures.counters.find("mean_ms"); mean != figures.counters.end()) {
        std::printf("  %-58s mean %6.2f ms, slowest %6.2f ms (goal: at most 16 ms)\n",
                    shown.c_str(), mean->second, figures.counters.at("slowest_ms"));
        continue;
      }
      if (name.find("BM_MarkCutOut") == 0) {
        std::printf("  %-58s %9.1f us\n", shown.c_str(), figures.seconds * 1e6);
        continue;
      }
      const std::size_t size = name.find("/screen_w:");
      const std::size_t end = name.find("/", name.find("/screen_h:", size) + 1);
      const auto same = steps_.find("BM_RubberBandStep" + name.substr(size, end - size) + "/real_time");
      if (same == steps_.end()) {
        std::printf("  %-58s %9.1f us\n", shown.c_str(), figures.seconds * 1e6);
        continue;
      }
      std::printf("  %-58s %9.1f us = %6.2fx the rubber-band step (%.1f us)\n", shown.c_str(),
                  figures.seconds * 1e6, figures.seconds / same->second.seconds,
                  same->second.seconds * 1e6);
    }
  }

 private:
  struct StepFigures {
    double seconds = 0;
    std::map<std::string, double> counters;
  };
  std::map<std::string, std::map<int, double>> perPixel_;
  std::map<std::string, StepFigures> steps_;
};

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Blocks of a megabyte or more come straight from the system and go back to
  // it, as on Windows: every frame-sized buffer is fresh memory, as it is in
  // the program, which makes each of them once. Otherwise small screens would
  // reuse the heap while large ones pay for fresh pages on every run.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PerPixelReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  reporter.PrintMarkFigures();
  benchmark::Shutdown();
  return 0;
}
