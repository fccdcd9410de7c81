#pragma once
// How a pinned picture is shown: its zoom and opacity steps, where it lies
// after a zoom around the pointer, and its pixels scaled without smoothing.
#include "core/image.h"
#include "core/selection_rectangle.h"

namespace core {

// Percent of the picture's own size, in steps of 10 from 10 to 800.
inline constexpr int kPinZoomStep = 10;
inline constexpr int kPinZoomLeast = 10;
inline constexpr int kPinZoomMost = 800;
// Percent opaque, in steps of 10 from 10 to 100.
inline constexpr int kPinOpacityStep = 10;
inline constexpr int kPinOpacityLeast = 10;
inline constexpr int kPinOpacityMost = 100;

// `notches` steps on from `percent` (away from the user: larger), kept in range.
int StepPinZoom(int percent, int notches);
int StepPinOpacity(int percent, int notches);

// The window's opacity for `percent`, from 0 (invisible) to 255, rounded.
int OpacityOfPercent(int percent);

// The picture's size at `percent`, rounded to whole pixels, at least 1 x 1.
Size ZoomedSize(Size picture, int percent);

// Where a picture shown over `shown` lies once it is shown at `size`, so that
// the point of the picture under `pointer` stays under it (all in screen pixels).
Rect ZoomAround(Rect shown, PointRecord pointer, Size size);

// The pixels of `area` (in the shown picture's own pixels) of `source` shown
// at `shown`: every shown pixel takes the source pixel its centre lies over,
// so an enlarged pixel stays a sharp square. The part of `area` outside the
// shown picture is left out.
Image ScaleNearest(const Image& source, Size shown, Rect area);

// Where a notice of `notice`'s size goes for a pin over `pin`: `gap` pixels
// below it, left edges in line; above it where the screen has no room below;
// moved in just enough to lie on the screen.
PointRecord PlaceNoticeByPin(Rect pin, Size notice, Size screen, int gap);

}  // namespace core
