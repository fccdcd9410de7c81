#pragma once
// The screens the capture is shown on: the virtual screen, every monitor with
// its work area and DPI, and where the capture window's client area lies on
// them. Every aid is placed with this one value, on the monitor under a point,
// and every fixed size of the interface is scaled to that monitor's DPI by
// Scale. No platform headers here; the runtime fills the value.
#include <vector>

#include "core/image.h"
#include "core/selection_rectangle.h"

namespace core {

// The DPI at which every fixed size of the interface is given.
inline constexpr int kBaseDpi = 96;

// A size given at 96 DPI in pixels of a monitor of `dpi`: size x dpi / 96,
// rounded to the nearest whole pixel, halves away from zero (as MulDiv
// rounds). A DPI of 0 or less counts as 96.
int Scale(int size, int dpi);

struct Monitor {
  Rect area;  // in screen coordinates
  Rect work;  // the area without the task bar and docked bars
  int dpi = kBaseDpi;
};

struct Screens {
  // In screen coordinates; the primary monitor's top-left corner is (0, 0),
  // so the virtual screen's origin is negative where a monitor lies left of
  // or above it.
  Rect virtualScreen;
  std::vector<Monitor> monitors;  // the primary monitor first
  // The capture window's client area in screen coordinates: its top-left
  // corner is the client origin that client coordinates count from.
  Rect client;

  PointRecord ToClient(PointRecord screen) const;
  PointRecord ToScreen(PointRecord client) const;
  Rect ToClient(Rect screen) const;
  Rect ToScreen(Rect client) const;

  // The part of the screens the capture shows, in client coordinates.
  Rect Shown() const;

  // For a point in client coordinates: the monitor under it, or the nearest
  // one when it lies on none, of the monitors the capture shows (the primary
  // one first when two are as near). Null only when the capture shows none.
  const Monitor* MonitorAt(PointRecord p) const;
  // Where an aid placed for that point may go: that monitor as far as the
  // capture shows it, in client coordinates; all of Shown() without one.
  Rect AreaAt(PointRecord p) const;
  // That monitor's DPI; 96 without one.
  int DpiAt(PointRecord p) const;
};

// One monitor of `size` at `dpi`, the capture covering exactly it.
Screens OneScreen(Size size, int dpi = kBaseDpi);

}  // namespace core
