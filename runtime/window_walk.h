#pragma once
// What lies on the screen now, as the rectangles of the windows of other
// programs and of their controls: read without waiting for any of them.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "core/window_list.h"
#include "runtime/units.h"

namespace rt {

// Where a walk puts the nodes it finds, one at a time, each after its parent
// (the index a node's children name is the count of nodes taken before it).
class WalkSink {
 public:
  virtual ~WalkSink() = default;
  // False: keep nothing more, the walk ends here.
  virtual bool Take(const core::WindowNode& node) = 0;
};

// The visible top-level windows in z-order, topmost first, with their visible
// child windows (pre-order, siblings topmost first). Left out: every window
// of this process (`own`, the capture window, among them), minimised and
// cloaked ones, layered ones drawn fully transparent, click-through ones, and
// any that nothing of is left after clipping. A top-level window counts with
// its visible frame (without the invisible resize borders and shadow where
// the system tells them), clipped to `screen`; a child with its window
// rectangle clipped to its parent's. Every rectangle, `screen` included, is
// in the client pixels of the capture window, whose client area starts at
// `clientOrigin` on the screen. The walk stops, keeping what it found, once
// `budgetMs` milliseconds have passed or `budgetNodes` nodes were found.
core::WindowList VisibleWindows(NativeHandle own, core::PointRecord clientOrigin, core::Rect screen,
                                int budgetMs, std::size_t budgetNodes);
// The same walk, handing each node to `sink` as it is found.
void WalkVisibleWindows(NativeHandle own, core::PointRecord clientOrigin, core::Rect screen,
                        int budgetMs, std::size_t budgetNodes, WalkSink& sink);

// A walk on a thread of its own, begun by the constructor, which returns at
// once: nothing here ever waits for the walk. Once it has ended, or once
// `deadlineMs` have passed without its end (a call that never returned),
// what it found by then is ready and every runtime window of
// `notifiedThread` is posted WindowsFoundMessage(), once. A walk past its
// deadline finds nothing more; its thread is left to end by itself and then
// touches only what it shares with this object, which it keeps alive.
class WalkInBackground {
 public:
  using Body = std::function<void(WalkSink&)>;
  WalkInBackground(Body walk, int deadlineMs, unsigned long notifiedThread);
  ~WalkInBackground();
  WalkInBackground(const WalkInBackground&) = delete;
  WalkInBackground& operator=(const WalkInBackground&) = delete;

  // Nothing while the walk is under way; once it is ready, what it found on
  // the first call, an empty list on every later one.
  std::optional<core::WindowList> Take();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

// The message the runtime's windows get when a walk in the background is
// ready: they raise WindowsFound.
unsigned WindowsFoundMessage();

// Begins the walk over every window on the primary screen, in screen pixels,
// on a thread of its own: the runtime's start does it right after it took
// the screen's picture, before any window of its own exists, and goes on at
// once. Up to 4096 nodes; a walk not ended after a few seconds is taken as
// far as it went.
void TakeStartWindows();
// What that walk found: nothing while it is under way (a hover then offers
// the whole screen), the windows of that moment once it is ready, handed
// over on the first call; an empty list after that, or when no walk began.
// The runtime's windows raise WindowsFound once it is ready.
std::optional<core::WindowList> StartWindows();

}  // namespace rt
