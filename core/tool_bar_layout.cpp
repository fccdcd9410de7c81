#include "core/tool_bar_layout.h"

#include <algorithm>

#include "core/selection_aids.h"

namespace core {

bool ToolBarFitsBeside(Size area, int dpi, Size bar, Size tools) {
  const int lastX = area.width - bar.width, lastY = area.height - bar.height;
  if (lastX < 0 || lastY < 0) return false;
  // Whether PlaceToolBar finds a place, and which, changes only where the
  // action bar crosses one of these columns or rows: trying it at the ends
  // and on either side of each tries every case.
  const int gap = Scale(kBarGap, dpi);
  const int xs[] = {0, lastX, gap + tools.width - 1, gap + tools.width,
                    lastX - gap - tools.width, lastX - gap - tools.width + 1};
  const int ys[] = {0,
                    lastY,
                    area.height - tools.height,
                    area.height - tools.height + 1,
                    lastY - gap - tools.height,
                    lastY - gap - tools.height + 1,
                    gap + tools.height - 1,
                    gap + tools.height,
                    lastY - tools.height,
                    lastY - tools.height + 1};
  const Screens one = OneScreen(area, dpi);
  for (const int x : xs) {
    for (const int y : ys) {
      const PointRecord at{std::clamp(x, 0, lastX), std::clamp(y, 0, lastY)};
      const PointRecord p = PlaceToolBar(at, bar, tools, one, {});
      const Rect placed{p.x, p.y, tools.width, tools.height};
      if (Intersect(placed, one.Shown()) != placed) return false;
      if (!Intersect(placed, {at.x, at.y, bar.width, bar.height}).empty()) return false;
    }
  }
  return true;
}

int ToolBarRows(const Screens& screens, Size bar) {
  for (const Monitor& m : screens.monitors) {
    const Rect area = Intersect(m.area, screens.client);
    if (area.empty()) continue;
    if (!ToolBarFitsBeside({area.width, area.height}, m.dpi, bar, ToolBarSize(1))) return 2;
  }
  return 1;
}

}  // namespace core
