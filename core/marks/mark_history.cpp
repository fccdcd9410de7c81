/*
 * Keeps the list of marks and two stacks of changes, and hands back the areas each change touched.
 * Add and Remove alter the list and push a change; Undo and Redo pass the top change from one
 * stack to the other through Apply, which can run it either way. Changes name marks by index, so
 * they hold good only when replayed in strict last-in, first-out order. A drag alters its mark at
 * once but is recorded only when finished, which Add, Remove, Undo and Redo do before anything
 * else.
 */
#include "core/marks/mark_history.h"

#include <algorithm>
#include <utility>

namespace core::marks {
namespace {

// The areas a mark's change touches: where it was and where it is, each
// place of the one taken with the other's like it when that costs no more.
std::vector<Rect> ChangedAreas(const std::vector<Rect>& before, const std::vector<Rect>& after) {
  std::vector<Rect> areas;
  areas.reserve(before.size() + after.size());
  for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
    const Rect* a = i < before.size() ? &before[i] : nullptr;
    const Rect* b = i < after.size() ? &after[i] : nullptr;
    if (a && b && WorthJoining(*a, *b)) {
      areas.push_back(Union(*a, *b));
      continue;
    }
    if (a) areas.push_back(*a);
    if (b) areas.push_back(*b);
  }
  return areas;
}

}  // namespace

const std::vector<Mark>& MarkHistory::marks() const { return marks_; }

std::vector<Rect> MarkHistory::Add(Mark mark) {
  FinishDrag();
  std::vector<Rect> areas = Footprint(mark);
  marks_.push_back(std::move(mark));
  // The mark itself stays in the list, so the change holds an empty one until an undo moves it
  // there.
  undone_.push_back({Change::Kind::Add, static_cast<int>(marks_.size()) - 1, {}, 0, 0});
  redoable_.clear();
  return areas;
}

std::vector<Rect> MarkHistory::Remove(int index) {
  FinishDrag();
  if (index < 0 || index >= static_cast<int>(marks_.size())) return {};
  std::vector<Rect> areas = Footprint(marks_[index]);
  undone_.push_back({Change::Kind::Remove, index, std::move(marks_[index]), 0, 0});
  marks_.erase(marks_.begin() + index);
  redoable_.clear();
  return areas;
}

std::vector<Rect> MarkHistory::Drag(int index, int dx, int dy) {
  if (index != drag_.index) FinishDrag();
  if (index < 0 || index >= static_cast<int>(marks_.size())) return {};
  // The copy taken on the first step is the base of all later ones: offsets of 5 and then 8 leave
  // the mark 8 from its start, not 13.
  if (drag_.index < 0) drag_ = {index, marks_[index], 0, 0};
  const std::vector<Rect> before = Footprint(marks_[index]);
  marks_[index] = Moved(drag_.atStart, dx, dy);
  drag_.dx = dx;
  drag_.dy = dy;
  return ChangedAreas(before, Footprint(marks_[index]));
}

void MarkHistory::EndDrag() { FinishDrag(); }

void MarkHistory::FinishDrag() {
  if (drag_.index < 0) return;
  // A drag that ends where it began leaves the redoable changes in place.
  if (drag_.dx != 0 || drag_.dy != 0) {
    undone_.push_back({Change::Kind::Move, drag_.index, {}, drag_.dx, drag_.dy});
    redoable_.clear();
  }
  drag_ = {};
}

// The list must stand as it did just after the change to undo it, or just before it to redo it;
// otherwise the index points at another mark.
std::vector<Rect> MarkHistory::Apply(Change& change, bool forward) {
  // Undoing a removal puts a mark in just as redoing an addition does: for Remove with forward
  // false, both sides are false and adding is true.
  const bool adding = (change.kind == Change::Kind::Add) == forward;
  switch (change.kind) {
    case Change::Kind::Add:
    case Change::Kind::Remove:
      if (adding) {
        std::vector<Rect> areas = Footprint(change.mark);
        marks_.insert(marks_.begin() + change.index, std::move(change.mark));
        change.mark = {};
        return areas;
      } else {
        std::vector<Rect> areas = Footprint(marks_[change.index]);
        change.mark = std::move(marks_[change.index]);
        marks_.erase(marks_.begin() + change.index);
        return areas;
      }
    case Change::Kind::Move: {
      Mark& mark = marks_[change.index];
      const std::vector<Rect> before = Footprint(mark);
      mark = forward ? Moved(std::move(mark), change.dx, change.dy)
                     : Moved(std::move(mark), -change.dx, -change.dy);
      return ChangedAreas(before, Footprint(mark));
    }
  }
  return {};
}

std::vector<Rect> MarkHistory::Undo() {
  FinishDrag();
  if (undone_.empty()) return {};
  Change change = std::move(undone_.back());
  undone_.pop_back();
  std::vector<Rect> areas = Apply(change, false);
  // Pushed only after Apply, which may have moved the mark into the change.
  redoable_.push_back(std::move(change));
  return areas;
}

std::vector<Rect> MarkHistory::Redo() {
  FinishDrag();
  if (redoable_.empty()) return {};
  Change change = std::move(redoable_.back());
  redoable_.pop_back();
  std::vector<Rect> areas = Apply(change, true);
  undone_.push_back(std::move(change));
  return areas;
}

// A drag that has moved its mark is a change about to be recorded.
bool MarkHistory::CanUndo() const { return !undone_.empty() || DragHasMoved(); }
// Redo would first record the moved drag, and that empties the redoable changes.
bool MarkHistory::CanRedo() const { return !redoable_.empty() && !DragHasMoved(); }

bool MarkHistory::DragHasMoved() const {
  return drag_.index >= 0 && (drag_.dx != 0 || drag_.dy != 0);
}

}  // namespace core::marks
