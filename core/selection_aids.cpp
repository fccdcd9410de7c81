#include "core/selection_aids.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/pixel_font.h"

namespace core {
namespace {

// The start of a span of `length` at `wanted`, moved back just enough to end
// within `limit`, and never before 0.
int KeepWithin(int wanted, int length, int limit) {
  return std::max(0, std::min(wanted, limit - length));
}

constexpr Pixel kLabelPaper = Rgb(32, 32, 32);
constexpr Pixel kLabelInk = Rgb(255, 255, 255);
constexpr Pixel kOffPicture = Rgb(0, 0, 0);
constexpr int kLabelPadding = 3;
constexpr int kReadoutGap = 2;  // between the outline and the readout
constexpr int kOutlinePen = 2;  // the selecting board's pen

constexpr int kZoomSide = kLoupeCells * kLoupeZoom;
constexpr int kCaptionHeight = kGlyphHeight + 4;

bool Within(Rect r, Size screen) {
  return r.left >= 0 && r.top >= 0 && r.right() <= screen.width && r.bottom() <= screen.height;
}

// The loupe's start along one axis of a screen `limit` pixels long, for a
// pointer at `p`: the gap past the pointer, or the gap before it when that
// leaves the screen. When the gap fits on neither side, as far past the
// pointer as the screen allows, or at 0 when only there the loupe clears the
// pointer. A loupe longer than the screen starts at 0 and is cut off at the
// far edge.
int LoupeStart(int p, int length, int limit) {
  const int after = p + kLoupeGap;
  const int before = p - kLoupeGap - length;
  if (after + length <= limit) return after;
  if (before >= 0) return before;
  const bool clearAfter = p + 1 + length <= limit;
  const bool clearBefore = p - length >= 0;
  if (clearBefore && !clearAfter) return 0;
  return KeepWithin(after, length, limit);
}

}  // namespace

PointRecord PlaceActionBar(PointRecord release, Size bar, Size screen) {
  return {KeepWithin(release.x, bar.width, screen.width),
          KeepWithin(release.y, bar.height, screen.height)};
}

PointRecord PlaceToolBar(PointRecord actionBar, Size bar, Size tools, Size screen,
                         Rect keepClear) {
  const int x = KeepWithin(actionBar.x + bar.width - tools.width, tools.width, screen.width);
  const PointRecord places[] = {
      {actionBar.x - kBarGap - tools.width, actionBar.y},
      {actionBar.x + bar.width + kBarGap, actionBar.y},
      {x, actionBar.y + bar.height + kBarGap},
      {x, actionBar.y - kBarGap - tools.height},
  };
  const Rect screenRect{0, 0, screen.width, screen.height};
  const auto onScreen = [&](PointRecord p) {
    return Intersect({p.x, p.y, tools.width, tools.height}, screenRect) ==
           Rect{p.x, p.y, tools.width, tools.height};
  };
  const PointRecord* firstOnScreen = nullptr;
  for (const PointRecord& p : places) {
    if (!onScreen(p)) continue;
    if (Intersect({p.x, p.y, tools.width, tools.height}, keepClear).empty()) return p;
    if (!firstOnScreen) firstOnScreen = &p;
  }
  if (firstOnScreen) return *firstOnScreen;
  // A screen too small for the bar at any of them: the row below, kept on it.
  return {x, KeepWithin(places[2].y, tools.height, screen.height)};
}

SelectionPoints NudgeSelection(PointRecord start, PointRecord end, int dx, int dy, bool resize,
                               Size screen) {
  const Rect r = SelectionRectangle(start, end);
  int left = r.left, top = r.top, right = r.right(), bottom = r.bottom();
  if (resize) {
    right = std::clamp(right + dx, std::min(left + 1, right), std::max(screen.width, right));
    bottom = std::clamp(bottom + dy, std::min(top + 1, bottom), std::max(screen.height, bottom));
  } else {
    // Moved as far as the screen allows, never out past an edge it already passed.
    dx = std::clamp(dx, std::min(-left, 0), std::max(screen.width - right, 0));
    dy = std::clamp(dy, std::min(-top, 0), std::max(screen.height - bottom, 0));
    left += dx, right += dx, top += dy, bottom += dy;
  }
  return {{left, top}, {right, bottom}};
}

std::vector<OverlayItem> OutlineItems(Rect selection, Pen pen) {
  std::vector<OverlayItem> items;
  for (const Rect& band : PenBands(selection, pen.width)) {
    items.push_back({band, Image(band.width, band.height, pen.colour)});
  }
  return items;
}

Image ReadoutLabel(Rect selection) {
  const std::wstring text =
      std::to_wstring(selection.width) + L" \u00D7 " + std::to_wstring(selection.height);
  Image label(TextWidth(text) + 2 * kLabelPadding, kGlyphHeight + 2 * kLabelPadding, kLabelPaper);
  PrintText(label, kLabelPadding, kLabelPadding, text, kLabelInk);
  return label;
}

Rect PlaceReadout(Rect s, Size label, Size screen) {
  const int outerLeft = s.left - kOutlinePen / 2;
  const int outerTop = s.top - kOutlinePen / 2;
  Rect above{std::min(outerLeft, screen.width - label.width),
             outerTop - kReadoutGap - label.height, label.width, label.height};
  if (outerLeft >= 0 && Within(above, screen)) return above;
  // Inside, clear of the corner's pixels.
  const int innerLeft = outerLeft + kOutlinePen + kReadoutGap;
  const int innerTop = outerTop + kOutlinePen + kReadoutGap;
  const Rect inside{std::min(innerLeft, screen.width - label.width),
                    std::min(innerTop, screen.height - label.height), label.width, label.height};
  const Rect corner{outerLeft, outerTop, kOutlinePen, kOutlinePen};
  if (!Within(inside, screen) || !Intersect(inside, corner).empty()) return {};
  return inside;
}

Size LoupeSize() { return {kZoomSide + 2, kZoomSide + 2 + kCaptionHeight + 1}; }

Image DrawLoupe(const Image& frozen, PointRecord p) {
  const Size size = LoupeSize();
  Image loupe(size.width, size.height, kLabelPaper);
  const int half = kLoupeCells / 2;
  for (int cy = 0; cy < kLoupeCells; ++cy) {
    for (int cx = 0; cx < kLoupeCells; ++cx) {
      const int x = p.x - half + cx, y = p.y - half + cy;
      const bool on = x >= 0 && y >= 0 && x < frozen.width && y < frozen.height;
      FillPixels(loupe, {1 + cx * kLoupeZoom, 1 + cy * kLoupeZoom, kLoupeZoom, kLoupeZoom},
                 on ? frozen.at(x, y) : kOffPicture);
    }
  }
  const bool onPicture = p.x >= 0 && p.y >= 0 && p.x < frozen.width && p.y < frozen.height;
  const Pixel centre = onPicture ? frozen.at(p.x, p.y) : kOffPicture;
  // The frame round the centre pixel: dark on light pixels, light on dark ones.
  const int light = RedOf(centre) * 3 + GreenOf(centre) * 6 + BlueOf(centre);
  const Pixel frame = light > 1275 ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
  const Rect c{1 + half * kLoupeZoom, 1 + half * kLoupeZoom, kLoupeZoom, kLoupeZoom};
  FillPixels(loupe, {c.left, c.top, c.width, 1}, frame);
  FillPixels(loupe, {c.left, c.bottom() - 1, c.width, 1}, frame);
  FillPixels(loupe, {c.left, c.top, 1, c.height}, frame);
  FillPixels(loupe, {c.right() - 1, c.top, 1, c.height}, frame);

  wchar_t caption[48];
  std::swprintf(caption, std::size(caption), L"%d, %d  #%06X", p.x, p.y,
                static_cast<unsigned>(centre & 0xFFFFFF));
  PrintText(loupe, kLabelPadding, kZoomSide + 2 + 2, caption, kLabelInk);
  return loupe;
}

Rect PlaceLoupe(PointRecord p, Size loupe, Size screen) {
  return {LoupeStart(p.x, loupe.width, screen.width), LoupeStart(p.y, loupe.height, screen.height),
          loupe.width, loupe.height};
}

}  // namespace core
