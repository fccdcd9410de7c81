// The marks laid over the frozen picture, pixel by pixel, within an area.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/marks/mark.h"
#include "core/marks/mark_shapes.h"
#include "core/marks/mosaic.h"
#include "core/pixel_font.h"

namespace core::marks {
namespace {

using shapes::Vec;

// round(under * (1 - a) + colour * a) per channel; halves go up. The small
// lift keeps an exact half a half when the coverage carries rounding error.
// The sum lies between 0.5 and 255.6, where the cut towards zero is the floor.
Pixel Blend(Pixel under, Pixel colour, double a) {
  if (a <= 0) return under;
  if (a >= 1) return colour;
  const auto channel = [a](int u, int c) {
    return static_cast<std::uint8_t>(static_cast<int>(u + (c - u) * a + 0.5 + 1e-4));
  };
  return Rgb(channel(RedOf(under), RedOf(colour)), channel(GreenOf(under), GreenOf(colour)),
             channel(BlueOf(under), BlueOf(colour)));
}

void Fill(Image& target, Rect r, Pixel colour) {
  // Writes unchecked, so r must already be cut to the image.
  for (int y = r.top; y < r.bottom(); ++y) std::fill_n(target.row(y) + r.left, r.width, colour);
}

void PaintRectangle(Image& target, const Mark& mark, Rect region) {
  // Painting and the history's repaint areas rest on the same Footprint, so a change to the bands
  // alters both. The bands are opaque, so it does no harm if they overlap.
  for (const Rect& band : Footprint(mark)) Fill(target, Intersect(band, region), mark.colour);
}

// Most pixels are known to lie wholly inside the stroke or outside it from
// two cheap bounds of their distance, and only the soft edges take the steps
// to the nearest point. The bounds: the ellipse's own point on the ray from
// its centre is no nearer than the nearest; and the scaled radius
// sqrt((x/a)^2 + (y/b)^2) changes by at most 1/min(a, b) a pixel, so that it
// cannot reach 1 sooner.
void PaintEllipse(Image& target, const Mark& mark, Rect region) {
  const shapes::Ellipse e = shapes::EllipseOf(mark);
  const double reach = e.halfWidth + 0.5, solid = e.halfWidth - 0.5;
  const bool bounded = e.a > 0 && e.b > 0;
  const shapes::QuickEllipseDistance quick(e);
  // Outside the stroke where the scaled radius is at least `far` or at most
  // `near` (squared; -1 when the ellipse is too small to have such a hole).
  const double spread = bounded ? reach / std::min(e.a, e.b) : 0;
  const double far = (1 + spread) * (1 + spread);
  const double near = spread < 1 ? (1 - spread) * (1 - spread) : -1;
  const double solid2 = solid * solid, inverseA = bounded ? 1 / e.a : 0;
  const double reach2 = reach * reach, lowest = spread;
  const double inverseA2 = inverseA * inverseA, inverseB2 = bounded ? 1 / (e.b * e.b) : 0;
  for (int y = region.top; y < region.bottom(); ++y) {
    const shapes::EllipseRow row = shapes::RowOfEllipse(e, reach, y);
    Pixel* pixels = target.row(y);
    const double dy = y + 0.5 - e.centre.y;
    const double v = bounded ? dy / e.b : 0, v2 = v * v, dy2 = dy * dy;
    const double across = std::abs(dy);
    // The soft pixels of a stretch of the row, their distances taken together.
    constexpr int kBatch = 64;
    int soft[kBatch];
    double along[kBatch], radius[kBatch], distance[kBatch];
    int count = 0;
    const auto lay = [&] {
      for (int i = 0; i < count; ++i) distance[i] = quick.Distance(along[i], across, radius[i]);
      for (int i = 0; i < count; ++i) {
        const int x = soft[i];
        double d = distance[i];
        if (d < 0) d = shapes::SlowStrokeDistanceToEllipse(e, shapes::CentreOf(x, y));
        pixels[x] = Blend(pixels[x], mark.colour, shapes::StrokeCoverage(e.halfWidth, d));
      }
      count = 0;
    };
    const auto paint = [&](int first, int last) {
      for (int x = std::max(first, region.left); x < std::min(last, region.right()); ++x) {
        const double dx = x + 0.5 - e.centre.x;
        if (!bounded) {
          const double d = shapes::SlowStrokeDistanceToEllipse(e, shapes::CentreOf(x, y));
          pixels[x] = Blend(pixels[x], mark.colour, shapes::StrokeCoverage(e.halfWidth, d));
          continue;
        }
        const double u = dx * inverseA, scaled2 = u * u + v2;
        if (scaled2 >= far || scaled2 <= near) continue;
        const double scaled = std::sqrt(scaled2), off = scaled - 1;
        // Farther than the reach where the scaled radius cannot change fast
        // enough near the pixel to reach 1 within it: its gradient
        // (x/a^2, y/b^2)/scaled, with x and y at most the reach beyond the
        // pixel's, and the scaled radius at least 1 outside the ellipse and
        // at most `lowest` less than the pixel's inside it.
        const double gx = (std::abs(dx) + reach) * inverseA2, gy = (across + reach) * inverseB2;
        const double gradient2 = reach2 * (gx * gx + gy * gy);
        if (off > 0 ? off * off >= gradient2
                    : scaled > lowest && off * off * (scaled - lowest) * (scaled - lowest) >= gradient2) {
          continue;
        }
        // |p| |1 - 1/scaled| <= solid, squared (not at the centre itself).
        if (scaled2 > 0 && (dx * dx + dy2) * off * off <= solid2 * scaled2) {
          pixels[x] = mark.colour;
          continue;
        }
        soft[count] = x;
        along[count] = std::abs(dx);
        radius[count] = scaled;
        if (++count == kBatch) lay();
      }
      lay();
    };
    paint(row.outerLeft, row.innerLeft);
    paint(row.innerRight, row.outerRight);
  }
}

void PaintArrow(Image& target, const Mark& mark, Rect region) {
  const shapes::Arrow arrow = shapes::ArrowOf(mark);
  if (arrow.empty) return;
  const Vec corners[] = {arrow.tip, arrow.baseLeft, arrow.baseRight};
  Vec low = corners[0], high = corners[0];
  for (const Vec& p : corners) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  const Rect head = shapes::PixelsNear(low, high, 0.5);
  for (int y = region.top; y < region.bottom(); ++y) {
    shapes::Span span = shapes::SegmentRow(arrow.tail, arrow.shaftEnd, arrow.halfWidth + 0.5, y);
    if (y >= head.top && y < head.bottom()) {
      if (span.last <= span.first) span = {head.left, head.right()};
      span = {std::min(span.first, head.left), std::max(span.last, head.right())};
    }
    // Away from the head's box the head covers nothing: the shaft alone.
    const bool headRow = y >= head.top && y < head.bottom();
    Pixel* pixels = target.row(y);
    for (int x = std::max(span.first, region.left); x < std::min(span.last, region.right()); ++x) {
      const Vec p = shapes::CentreOf(x, y);
      const double cover =
          headRow && x >= head.left && x < head.right()
              ? shapes::ArrowCoverage(arrow, p)
              : shapes::StrokeCoverage(arrow.halfWidth, shapes::DistanceToSegment(p, arrow.tail, arrow.shaftEnd));
      pixels[x] = Blend(pixels[x], mark.colour, cover);
    }
  }
}

// A path's coverage gathered band by band of rows, each pixel keeping the
// most that any segment gives it, then laid over once.
class PathPainter {
 public:
  // Neighbouring segments overlap at their joints. Blending each in turn would lay a marker's 0.4
  // twice there, giving 1 - 0.6 * 0.6 = 0.64 and a visible spot at each point, so coverage is
  // gathered first and blended once.
  void Paint(Image& target, const Mark& mark, Rect region) {
    const double halfWidth = shapes::StrokeWidthOf(mark) / 2.0, reach = halfWidth + 0.5;
    const double opacity = mark.tool == Tool::Marker ? 0.4 : 1.0;
    std::vector<Vec> points;
    points.reserve(mark.points.size());
    for (const PointRecord& p : mark.points) points.push_back(shapes::CornerOf(p));
    // A lone point becomes a segment of no length, which paints a round dot.
    if (points.size() == 1) points.push_back(points[0]);

    // The segments that come near the region, with the pixels they may touch.
    nearby_.clear();
    const double left = region.left - reach, right = region.right() + reach;
    const double top = region.top - reach, bottom = region.bottom() + reach;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const Vec a = points[i - 1], b = points[i];
      if (std::max(a.x, b.x) < left || std::min(a.x, b.x) > right ||
          std::max(a.y, b.y) < top || std::min(a.y, b.y) > bottom) {
        continue;
      }
      const Rect near = shapes::PixelsNear({std::min(a.x, b.x), std::min(a.y, b.y)},
                                           {std::max(a.x, b.x), std::max(a.y, b.y)}, reach);
      if (!Intersect(near, region).empty()) nearby_.push_back({a, b, near});
    }
    if (nearby_.empty()) return;

    // The buffer is as wide as the region but only one band high, however tall the region is: 200
    // rows go through it as 64, 64, 64 and 8. It is cleared in full only here.
    coverage_.assign(static_cast<std::size_t>(kBandRows) * region.width, 0.0f);
    for (int top = region.top; top < region.bottom(); top += kBandRows) {
      const Rect band = Intersect({region.left, top, region.width, kBandRows}, region);
      // Each row starts with its span turned inside out, so the first segment to touch it sets
      // both ends and an untouched row is passed over.
      touched_.assign(band.height, {band.right(), band.left});
      for (const Segment& segment : nearby_) {
        const Vec a = segment.a, b = segment.b;
        const Rect part = Intersect(segment.near, band);
        if (part.empty()) continue;
        for (int y = part.top; y < part.bottom(); ++y) {
          const shapes::Span span = shapes::SegmentRow(a, b, reach, y);
          const int first = std::max(span.first, part.left), last = std::min(span.last, part.right());
          if (first >= last) continue;
          // Buffer rows count from the top of the band and columns from the left of the region,
          // unlike the picture's own coordinates.
          float* row = RowOf(y - band.top, region.width);
          for (int x = first; x < last; ++x) {
            const double d = shapes::DistanceToSegment(shapes::CentreOf(x, y), a, b);
            float& c = row[x - region.left];
            c = std::max(c, static_cast<float>(shapes::StrokeCoverage(halfWidth, d)));
          }
          // The span may take in gaps between segments; their coverage is 0, and Blend leaves
          // those pixels as they were.
          shapes::Span& t = touched_[y - band.top];
          t = {std::min(t.first, first), std::max(t.last, last)};
        }
      }
      for (int y = band.top; y < band.bottom(); ++y) {
        const shapes::Span t = touched_[y - band.top];
        float* row = RowOf(y - band.top, region.width);
        Pixel* pixels = target.row(y);
        for (int x = t.first; x < t.last; ++x) {
          pixels[x] = Blend(pixels[x], mark.colour, row[x - region.left] * opacity);
          // Set back to 0 for the next band, which uses the same rows; what stayed behind would
          // show up again 64 rows further down.
          row[x - region.left] = 0;
        }
      }
    }
  }

 private:
  struct Segment {
    Vec a, b;
    Rect near;
  };
  static constexpr int kBandRows = 64;
  float* RowOf(int bandRow, int width) {
    return coverage_.data() + static_cast<std::size_t>(bandRow) * width;
  }
  std::vector<Segment> nearby_;
  std::vector<float> coverage_;
  std::vector<shapes::Span> touched_;
};

void PaintText(Image& target, const Mark& mark, Rect region) {
  const CoverageMask& mask = mark.text;
  // A mask with fewer bytes than its size calls for is not painted, as the loop below would read
  // past its end.
  if (mask.coverage.size() < static_cast<std::size_t>(mask.width) * mask.height) return;
  // Reading the first point relies on PaintMarks: Reach is empty for a text without points, so
  // such a mark is dropped before it gets here. The region also lies within the mask's box, which
  // keeps y - top and x - left in range.
  const int left = mark.points[0].x, top = mark.points[0].y;
  const int c[3] = {RedOf(mark.colour), GreenOf(mark.colour), BlueOf(mark.colour)};
  for (int y = region.top; y < region.bottom(); ++y) {
    const std::uint8_t* cover = mask.coverage.data() + static_cast<std::size_t>(y - top) * mask.width;
    Pixel* pixels = target.row(y);
    for (int x = region.left; x < region.right(); ++x) {
      const int a = cover[x - left];
      if (a == 0) continue;
      const Pixel u = pixels[x];
      const int under[3] = {RedOf(u), GreenOf(u), BlueOf(u)};
      // A coverage of 51 over 100 with colour 200 gives (100 * 204 + 200 * 51 + 127) / 255 = 120.
      std::uint8_t out[3];
      // Exact in whole numbers: a sum over 255 never ends in a half.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>((under[k] * (255 - a) + c[k] * a + 127) / 255);
      pixels[x] = Rgb(out[0], out[1], out[2]);
    }
  }
}

void PaintStep(Image& target, const Mark& mark, Rect region) {
  const shapes::Step step = shapes::StepOf(mark);
  for (int y = region.top; y < region.bottom(); ++y) {
    Pixel* pixels = target.row(y);
    for (int x = region.left; x < region.right(); ++x) {
      const Vec p = shapes::CentreOf(x, y);
      const double d = std::hypot(p.x - step.centre.x, p.y - step.centre.y);
      // The disc has the same soft edge as a stroke, with the radius in place of the half width.
      pixels[x] = Blend(pixels[x], mark.colour, std::clamp(step.radius + 0.5 - d, 0.0, 1.0));
    }
  }
  const std::wstring digits = std::to_wstring(mark.number);
  // The digits are printed at scale 1 into a small image of zeros, where a pixel other than 0 is
  // ink. Each such pixel then becomes an opaque square of the step's scale, laid over the disc and
  // not cut to it.
  Image face(TextWidth(digits), kGlyphHeight, 0);
  PrintText(face, 0, 0, digits, 1);
  for (int gy = 0; gy < face.height; ++gy) {
    for (int gx = 0; gx < face.width; ++gx) {
      if (face.at(gx, gy) == 0) continue;
      const Rect dot{step.textLeft + gx * step.scale, step.textTop + gy * step.scale, step.scale,
                     step.scale};
      Fill(target, Intersect(dot, region), step.ink);
    }
  }
}

void PaintMark(Image& target, const Image& frozen, const Mark& mark, Rect region,
               PathPainter& paths) {
  switch (mark.tool) {
    case Tool::Rectangle:
      return PaintRectangle(target, mark, region);
    case Tool::Ellipse:
      return PaintEllipse(target, mark, region);
    case Tool::Arrow:
      return PaintArrow(target, mark, region);
    case Tool::Pen:
    case Tool::Marker:
      return paths.Paint(target, mark, region);
    case Tool::Text:
      return PaintText(target, mark, region);
    case Tool::Mosaic:
      return PaintMosaic(target, frozen, mark, region);
    case Tool::Step:
      return PaintStep(target, mark, region);
  }
}

// The area must lie within both images; PaintMarks cuts it to their bounds first.
void CopyRows(Image& target, const Image& frozen, Rect r) {
  for (int y = r.top; y < r.bottom(); ++y) {
    Pixel* to = target.row(y) + r.left;
    const Pixel* from = frozen.row(y) + r.left;
    // The narrow sides of an outline are copied without a call a row.
    if (r.width <= 16) {
      for (int x = 0; x < r.width; ++x) to[x] = from[x];
    } else {
      std::memcpy(to, from, sizeof(Pixel) * static_cast<std::size_t>(r.width));
    }
  }
}

}  // namespace

void PaintMarks(Image& target, const Image& frozen, std::span<const Mark> marks,
                const Mark* draft, Rect clip, Rect area) {
  const Rect region = Intersect(Intersect(area, frozen.bounds()), target.bounds());
  if (region.empty()) return;
  const Rect drawn = Intersect(region, clip);

  // The marks that meet the area, in order, the draft last.
  struct Meeting {
    const Mark* mark;
    Rect reach;
  };
  std::vector<Meeting> meeting;
  const auto add = [&](const Mark& mark) {
    const Rect reach = Intersect(drawn, shapes::Reach(mark));
    if (!reach.empty()) meeting.push_back({&mark, reach});
  };
  for (const Mark& mark : marks) add(mark);
  if (draft) add(*draft);

  // A mosaic over the whole region hides the frozen picture and every mark
  // before it there: the painting starts from the last such one.
  std::size_t first = meeting.size();
  while (first > 0 && !(meeting[first - 1].mark->tool == Tool::Mosaic &&
                        meeting[first - 1].reach == region)) {
    --first;
  }
  if (first > 0) {
    --first;
  } else {
    CopyRows(target, frozen, region);
  }
  PathPainter paths;
  for (std::size_t i = first; i < meeting.size(); ++i) {
    PaintMark(target, frozen, *meeting[i].mark, meeting[i].reach, paths);
  }
}

}  // namespace core::marks
