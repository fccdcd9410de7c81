#include "core/selection_aids.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/pixel_font.h"

namespace core {
namespace {

// The start of a span of `length` at `wanted`, moved back just enough to end
// by `last` (one past the area's end), and never before `first`.
int KeepWithin(int wanted, int length, int first, int last) {
  return std::max(first, std::min(wanted, last - length));
}

constexpr Pixel kLabelPaper = Rgb(32, 32, 32);
constexpr Pixel kLabelInk = Rgb(255, 255, 255);
constexpr Pixel kOffPicture = Rgb(0, 0, 0);
constexpr int kLabelPadding = 3;
constexpr int kReadoutGap = 2;  // between the outline and the readout, at 96 DPI
constexpr int kOutlinePen = 2;  // the selecting board's pen

constexpr int kCaptionHeight = kGlyphHeight + 4;

int ZoomSide(int dpi) { return kLoupeCells * Scale(kLoupeZoom, dpi); }

bool Within(Rect r, Rect area) {
  return r.left >= area.left && r.top >= area.top && r.right() <= area.right() &&
         r.bottom() <= area.bottom();
}

// The loupe's start along one axis of an area from `first` to `last` (one
// past its end), for a pointer at `p`: the gap past the pointer, or the gap
// before it when that leaves the area. When the gap fits on neither side, as
// far past the pointer as the area allows, or at its start when only there
// the loupe clears the pointer. A loupe longer than the area starts at the
// area's start and is cut off at the far end.
int LoupeStart(int p, int length, int first, int last, int gap) {
  const int after = p + gap;
  const int before = p - gap - length;
  if (after + length <= last) return after;
  if (before >= first) return before;
  const bool clearAfter = p + 1 + length <= last;
  const bool clearBefore = p - length >= first;
  if (clearBefore && !clearAfter) return first;
  return KeepWithin(after, length, first, last);
}

}  // namespace

PointRecord PlaceActionBar(PointRecord release, Size bar, const Screens& screens) {
  const Rect area = screens.AreaAt(release);
  return {KeepWithin(release.x, bar.width, area.left, area.right()),
          KeepWithin(release.y, bar.height, area.top, area.bottom())};
}

PointRecord PlaceToolBar(PointRecord actionBar, Size bar, Size tools, const Screens& screens,
                         Rect keepClear) {
  const Rect area = screens.AreaAt(actionBar);
  const int gap = Scale(kBarGap, screens.DpiAt(actionBar));
  const int x = KeepWithin(actionBar.x + bar.width - tools.width, tools.width, area.left,
                           area.right());
  const PointRecord places[] = {
      {actionBar.x - gap - tools.width, actionBar.y},
      {actionBar.x + bar.width + gap, actionBar.y},
      {x, actionBar.y + bar.height + gap},
      {x, actionBar.y - gap - tools.height},
  };
  const auto onScreen = [&](PointRecord p) {
    return Within({p.x, p.y, tools.width, tools.height}, area);
  };
  const PointRecord* firstOnScreen = nullptr;
  for (const PointRecord& p : places) {
    if (!onScreen(p)) continue;
    if (Intersect({p.x, p.y, tools.width, tools.height}, keepClear).empty()) return p;
    if (!firstOnScreen) firstOnScreen = &p;
  }
  if (firstOnScreen) return *firstOnScreen;
  // A monitor too small for the bar at any of them: the row below, kept on it.
  return {x, KeepWithin(places[2].y, tools.height, area.top, area.bottom())};
}

SelectionPoints NudgeSelection(PointRecord start, PointRecord end, int dx, int dy, bool resize,
                               const Screens& screens) {
  const Rect shown = screens.Shown();
  const Rect r = SelectionRectangle(start, end);
  int left = r.left, top = r.top, right = r.right(), bottom = r.bottom();
  if (resize) {
    right = std::clamp(right + dx, std::min(left + 1, right), std::max(shown.right(), right));
    bottom = std::clamp(bottom + dy, std::min(top + 1, bottom), std::max(shown.bottom(), bottom));
  } else {
    // Moved as far as the screen allows, never out past an edge it already passed.
    dx = std::clamp(dx, std::min(shown.left - left, 0), std::max(shown.right() - right, 0));
    dy = std::clamp(dy, std::min(shown.top - top, 0), std::max(shown.bottom() - bottom, 0));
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

Rect PlaceReadout(Rect s, Size label, const Screens& screens) {
  const Rect area = screens.AreaAt({s.left, s.top});
  const int gap = Scale(kReadoutGap, screens.DpiAt({s.left, s.top}));
  const int outerLeft = s.left - kOutlinePen / 2;
  const int outerTop = s.top - kOutlinePen / 2;
  Rect above{std::min(outerLeft, area.right() - label.width), outerTop - gap - label.height,
             label.width, label.height};
  if (outerLeft >= area.left && Within(above, area)) return above;
  // Inside, clear of the corner's pixels.
  const int innerLeft = outerLeft + kOutlinePen + gap;
  const int innerTop = outerTop + kOutlinePen + gap;
  const Rect inside{std::min(innerLeft, area.right() - label.width),
                    std::min(innerTop, area.bottom() - label.height), label.width, label.height};
  const Rect corner{outerLeft, outerTop, kOutlinePen, kOutlinePen};
  if (!Within(inside, area) || !Intersect(inside, corner).empty()) return {};
  return inside;
}

Size LoupeSize(int dpi) {
  const int side = ZoomSide(dpi);
  return {side + 2, side + 2 + kCaptionHeight + 1};
}

Image DrawLoupe(const Image& frozen, PointRecord p, int dpi) {
  const int zoom = Scale(kLoupeZoom, dpi);
  const int zoomSide = ZoomSide(dpi);
  const Size size = LoupeSize(dpi);
  Image loupe(size.width, size.height, kLabelPaper);
  const int half = kLoupeCells / 2;
  for (int cy = 0; cy < kLoupeCells; ++cy) {
    for (int cx = 0; cx < kLoupeCells; ++cx) {
      const int x = p.x - half + cx, y = p.y - half + cy;
      const bool on = x >= 0 && y >= 0 && x < frozen.width && y < frozen.height;
      FillPixels(loupe, {1 + cx * zoom, 1 + cy * zoom, zoom, zoom},
                 on ? frozen.at(x, y) : kOffPicture);
    }
  }
  const bool onPicture = p.x >= 0 && p.y >= 0 && p.x < frozen.width && p.y < frozen.height;
  const Pixel centre = onPicture ? frozen.at(p.x, p.y) : kOffPicture;
  // The frame round the centre pixel: dark on light pixels, light on dark ones.
  const int light = RedOf(centre) * 3 + GreenOf(centre) * 6 + BlueOf(centre);
  const Pixel frame = light > 1275 ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
  const Rect c{1 + half * zoom, 1 + half * zoom, zoom, zoom};
  FillPixels(loupe, {c.left, c.top, c.width, 1}, frame);
  FillPixels(loupe, {c.left, c.bottom() - 1, c.width, 1}, frame);
  FillPixels(loupe, {c.left, c.top, 1, c.height}, frame);
  FillPixels(loupe, {c.right() - 1, c.top, 1, c.height}, frame);

  wchar_t caption[48];
  std::swprintf(caption, std::size(caption), L"%d, %d  #%06X", p.x, p.y,
                static_cast<unsigned>(centre & 0xFFFFFF));
  PrintText(loupe, kLabelPadding, zoomSide + 2 + 2, caption, kLabelInk);
  return loupe;
}

Rect PlaceLoupe(PointRecord p, Size loupe, const Screens& screens) {
  const Rect area = screens.AreaAt(p);
  const int gap = Scale(kLoupeGap, screens.DpiAt(p));
  return {LoupeStart(p.x, loupe.width, area.left, area.right(), gap),
          LoupeStart(p.y, loupe.height, area.top, area.bottom(), gap), loupe.width, loupe.height};
}

}  // namespace core
