/*
 * Computes how a pinned picture is shown, with functions that keep no state between calls. A
 * percent from StepPinZoom can pass through ZoomedSize to give the size that ZoomAround and
 * ScaleNearest take. Rounding goes through MulDivRounded, so sizes and positions round alike.
 */
#include "core/pin_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace core {
namespace {

int Stepped(int percent, int notches, int step, int least, int most) {
  // Widened to 64 bits first, so a huge notch count ends at a limit instead of overflowing: 790
  // with 5 notches of 10 gives 840, kept to 800.
  const std::int64_t to = static_cast<std::int64_t>(percent) + static_cast<std::int64_t>(notches) * step;
  return static_cast<int>(std::clamp<std::int64_t>(to, least, most));
}

// a * b / c rounded to the nearest whole number, halves away from minus
// infinity; c > 0.
std::int64_t MulDivRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
  // Adding c to the doubled product adds one half to the quotient, which is then floored. Division
  // truncates toward zero, so negatives need their own branch: -7 / 4 becomes -10 / 8 and gives
  // -2, not -1.
  const std::int64_t twice = 2 * a * b + c;
  const std::int64_t d = 2 * c;
  return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
}

}  // namespace

int StepPinZoom(int percent, int notches) {
  return Stepped(percent, notches, kPinZoomStep, kPinZoomLeast, kPinZoomMost);
}

int StepPinOpacity(int percent, int notches) {
  return Stepped(percent, notches, kPinOpacityStep, kPinOpacityLeast, kPinOpacityMost);
}

int OpacityOfPercent(int percent) {
  return static_cast<int>(MulDivRounded(std::clamp(percent, 0, 100), 255, 100));
}

Size ZoomedSize(Size picture, int percent) {
  const auto side = [&](int n) {
    // Without the lower limit a side of 3 at 10 percent would round to 0 and leave an empty
    // picture.
    return static_cast<int>(std::max<std::int64_t>(1, MulDivRounded(n, percent, 100)));
  };
  return {side(picture.width), side(picture.height)};
}

Rect ZoomAround(Rect shown, PointRecord pointer, Size size) {
  const auto from = [](int at, int start, int oldLength, int newLength) {
    // An empty old side has no proportion to keep and would divide by zero.
    if (oldLength <= 0) return start;
    // The pointer's offset grows with the side: at 150 over a start of 100, a side going from 200
    // to 400 moves the start to 50.
    return static_cast<int>(at - MulDivRounded(at - start, newLength, oldLength));
  };
  return {from(pointer.x, shown.left, shown.width, size.width),
          from(pointer.y, shown.top, shown.height, size.height), size.width, size.height};
}

Image ScaleNearest(const Image& source, Size shown, Rect area) {
  area = Intersect(area, {0, 0, shown.width, shown.height});
  if (area.empty() || source.empty()) return {};
  Image out(area.width, area.height, 0);
  // The source column under each shown column's centre, once per column.
  std::vector<int> columns(static_cast<std::size_t>(area.width));
  for (int x = 0; x < area.width; ++x) {
    // Centres lie at half pixels, so both sides are doubled to stay in whole numbers: 2 source
    // columns shown 4 wide give 0, 0, 1, 1.
    const std::int64_t centre = 2 * static_cast<std::int64_t>(area.left + x) + 1;
    columns[static_cast<std::size_t>(x)] =
        static_cast<int>(std::min<std::int64_t>(centre * source.width / (2 * shown.width), source.width - 1));
  }
  for (int y = 0; y < area.height; ++y) {
    const std::int64_t centre = 2 * static_cast<std::int64_t>(area.top + y) + 1;
    const int sy = static_cast<int>(
        std::min<std::int64_t>(centre * source.height / (2 * shown.height), source.height - 1));
    const Pixel* from = source.row(sy);
    Pixel* to = out.row(y);
    for (int x = 0; x < area.width; ++x) to[x] = from[columns[static_cast<std::size_t>(x)]];
  }
  return out;
}

PointRecord PlaceNoticeByPin(Rect pin, Size notice, Size screen, int gap) {
  int top = pin.bottom() + gap;
  if (top + notice.height > screen.height) top = pin.top - gap - notice.height;
  const auto within = [](int at, int length, int room) {
    // The outer max wins when the notice is larger than the screen, so it then starts at 0.
    return std::max(0, std::min(at, room - length));
  };
  return {within(pin.left, notice.width, screen.width), within(top, notice.height, screen.height)};
}

}  // namespace core
