// Which repaints of the aids reach the screen at once and which wait for an
// idle moment: only old aids far from the new ones wait, and only when
// showing them at once would make the rectangle shown far larger.
#include "core/repaint_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace core {
namespace {

// A 2-pixel outline of r, as the selecting board draws it.
std::vector<OverlayItem> Outline(Rect r) {
  std::vector<OverlayItem> items;
  for (const Rect& band : PenBands(r, 2)) items.push_back({band, Image(band.width, band.height, 0xFF00)});
  return items;
}

std::vector<OverlayItem> With(std::vector<OverlayItem> items, Rect aid) {
  items.push_back({aid, Image(aid.width, aid.height, 0x202020)});
  return items;
}

Rect UnionOf(const std::vector<Rect>& rects) {
  Rect all;
  for (const Rect& r : rects) all = Union(all, r);
  return all;
}

TEST(OrderRepaints, OnlyAFarAwayOutlineWaits) {
  const Rect screen{0, 0, 400, 300};
  const struct {
    std::string what;
    std::vector<OverlayItem> before, after;
    Rect waiting;  // the span of what waits; empty: everything at once
  } kCases[] = {
      // The drag's first step: the outline along the screen's edges (pen
      // bands from -1 to 400 and 299) and its readout by the top-left corner
      // give way to a small outline with a loupe by the pointer.
      {"first drag step", With(Outline(screen), {4, 4, 40, 12}),
       With(Outline({50, 40, 20, 10}), {78, 58, 30, 30}), {-1, -1, 401, 301}},
      {"a step that grows the outline", Outline({50, 40, 20, 10}), Outline({50, 40, 30, 15}), {}},
      {"a step that shrinks it", Outline({50, 40, 30, 15}), Outline({50, 40, 28, 14}), {}},
      // A long step back: the old outline would double the rectangle shown.
      {"a long step back towards the press point", Outline({50, 40, 60, 40}),
       Outline({50, 40, 40, 28}), {49, 39, 61, 41}},
      {"the aids taken off", Outline({50, 40, 20, 10}), {}, {}},
      {"the aids first shown", {}, With(Outline(screen), {4, 4, 40, 12}), {}},
  };
  for (const auto& c : kCases) {
    const std::vector<Rect> areas = RepaintAreas(c.before, c.after);
    const RepaintOrder order = OrderRepaints(areas, c.after);
    // Every area goes exactly once, one way or the other.
    std::vector<Rect> both = order.now;
    both.insert(both.end(), order.later.begin(), order.later.end());
    ASSERT_EQ(both.size(), areas.size()) << c.what;
    for (const Rect& a : areas) {
      EXPECT_EQ(std::count(both.begin(), both.end(), a), std::count(areas.begin(), areas.end(), a))
          << c.what;
    }
    EXPECT_EQ(UnionOf(order.later), c.waiting) << c.what;
  }
}

TEST(OrderRepaints, WhatTheNewAidsCoverIsNeverLeftWaiting) {
  const std::vector<OverlayItem> after = With(Outline({50, 40, 20, 10}), {78, 58, 30, 30});
  const RepaintOrder order =
      OrderRepaints(RepaintAreas(With(Outline({0, 0, 400, 300}), {4, 4, 40, 12}), after), after);
  for (const OverlayItem& item : after) {
    for (const Rect& waiting : order.later) EXPECT_TRUE(Intersect(item.at, waiting).empty());
  }
}

}  // namespace
}  // namespace core
