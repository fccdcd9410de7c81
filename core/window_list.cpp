#include "core/window_list.h"

#include <algorithm>

namespace core {
namespace {

bool Holds(Rect r, PointRecord p) {
  return p.x >= r.left && p.x < r.right() && p.y >= r.top && p.y < r.bottom();
}

}  // namespace

std::vector<int> NodesUnder(const WindowList& windows, PointRecord p) {
  // One pass in pre-order: the first node under p among the current node's
  // children is the topmost one; the current node's subtree ends at the
  // first node whose parent comes before it.
  std::vector<int> path;
  int current = -1;
  for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
    const WindowNode& node = windows[i];
    if (current >= 0 && node.parent < current) break;
    if (node.parent == current && Holds(node.rect, p)) {
      path.push_back(i);
      current = i;
    }
  }
  return path;
}

Rect OfferedRectangle(const WindowList& windows, PointRecord p, int& stepsOut, Rect screen) {
  const std::vector<int> path = NodesUnder(windows, p);
  const int depth = static_cast<int>(path.size());
  stepsOut = std::clamp(stepsOut, 0, depth);
  if (stepsOut == depth) return screen;
  return windows[path[depth - 1 - stepsOut]].rect;
}

}  // namespace core
