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

 private:
  // One recorded change, holding only the mark it concerns: an added or a
  // removed mark at its place in the list, or a move by (dx, dy).
  struct Change {
    enum class Kind { Add, Remove, Move } kind = Kind::Add;
    int index = 0;
    Mark mark;  // added or removed: the mark while it is out of the list
    int dx = 0;
    int dy = 0;
  };
  struct DragInProgress {
    int index = -1;
    Mark atStart;
    int dx = 0;
    int dy = 0;
  };

  void FinishDrag();
  bool DragHasMoved() const;
  std::vector<Rect> Apply(Change& change, bool forward);

  std::vector<Mark> marks_;
  std::vector<Change> undone_;  // the last change last
  std::vector<Change> redoable_;
  DragInProgress drag_;
};

}  // namespace core::marks
