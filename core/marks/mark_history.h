#pragma once
// The marks of a selection with their undo history. Every change returns the
// areas of the board whose pixels it changed, for the caller to repaint with
// PaintMarks; nothing here paints.
#include <vector>

#include "core/marks/mark.h"

namespace core::marks {

class MarkHistory {
 public:
  const std::vector<Mark>& marks() const;

  // Each is one change that Undo takes back; any of them drops what could
  // have been redone.
  std::vector<Rect> Add(Mark mark);
  std::vector<Rect> Remove(int index);

  // A mark dragged: it follows the pointer step by step, unrecorded, to its
  // place at the drag's start moved by (dx, dy); EndDrag records the whole
  // move as one change (none when it came back to where it started).
  std::vector<Rect> Drag(int index, int dx, int dy);
  void EndDrag();

  std::vector<Rect> Undo();  // nothing when there is nothing to undo
  std::vector<Rect> Redo();
  bool CanUndo() const;
  bool CanRedo() const;
};

}  // namespace core::marks
