// The marks' history against a plain model that keeps a whole copy of the
// list for every change: long seeded runs of adding, removing, dragging,
// undoing and redoing, checking the list and the board after every step.
#include "core/marks/mark_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace core::marks {
namespace {

// Compares field by field, so a field added to Mark has to be added here too, or the runs below
// will not notice when the history loses it.
bool Same(const Mark& a, const Mark& b) {
  if (a.tool != b.tool || a.colour != b.colour || a.width != b.width || a.number != b.number ||
      a.typed != b.typed || a.points.size() != b.points.size() || a.text.width != b.text.width ||
      a.text.height != b.text.height || a.text.coverage != b.text.coverage) {
    return false;
  }
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
  }
  return true;
}

::testing::AssertionResult SameList(const std::vector<Mark>& got, const std::vector<Mark>& want) {
  // The sizes come first, as the loop reads both lists with one index.
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " marks, the model has " << want.size();
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!Same(got[i], want[i])) return ::testing::AssertionFailure() << "mark " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

// The history as a user sees it, kept the simplest way.
struct Model {
  std::vector<Mark> marks;
  // Each entry is a whole list: `undo` holds those from before the changes, `redo` those that were
  // undone, the newest last in both.
  std::vector<std::vector<Mark>> undo, redo;
  bool dragging = false;
  std::vector<Mark> beforeDrag;
  int dragIndex = -1, dragDx = 0, dragDy = 0;

  void Change(std::vector<Mark> next) {
    undo.push_back(marks);
    redo.clear();
    marks = std::move(next);
  }
  void EndDrag() {
    if (!dragging) return;
    dragging = false;
    // `marks` already shows the moved mark, so only the earlier list has to be stored. A drag that
    // ends where it began is no change: it adds no entry and leaves the redo list alone.
    if (dragDx != 0 || dragDy != 0) {
      undo.push_back(beforeDrag);
      redo.clear();
    }
  }
  // The distance counts from the start of the drag, not from the last call: (3, 1), (6, 2), (9, 3)
  // moves by (9, 3) in all. That is why the list is rebuilt from `beforeDrag` each time. Another
  // index ends the open drag first.
  void Drag(int index, int dx, int dy) {
    if (dragging && index != dragIndex) EndDrag();
    if (!dragging) {
      dragging = true;
      beforeDrag = marks;
      dragIndex = index;
    }
    dragDx = dx;
    dragDy = dy;
    marks = beforeDrag;
    for (PointRecord& p : marks[index].points) {
      p.x += dx;
      p.y += dy;
    }
  }
  void Undo() {
    // An open drag first becomes a change of its own, and that change is then the one undone.
    EndDrag();
    if (undo.empty()) return;
    redo.push_back(marks);
    marks = undo.back();
    undo.pop_back();
  }
  void Redo() {
    // If the open drag moved its mark, this empties the redo list and nothing is redone; if it did
    // not, the redo goes ahead.
    EndDrag();
    if (redo.empty()) return;
    undo.push_back(marks);
    marks = redo.back();
    redo.pop_back();
  }
};

Mark RandomMark(std::mt19937& random, int nextNumber) {
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Reaches 20 past each side of the 160 x 120 picture, so that marks also hang over the edges.
  const auto point = [&] { return PointRecord{between(-20, 180), between(-20, 140)}; };
  Mark mark;
  mark.tool = static_cast<Tool>(between(0, kToolCount - 1));
  mark.width = static_cast<Width>(between(0, kWidthCount - 1));
  mark.colour = kSwatches[between(0, kSwatchCount - 1)];
  switch (mark.tool) {
    case Tool::Pen:
    case Tool::Marker:
      for (int n = between(1, 6); n > 0; --n) mark.points.push_back(point());
      break;
    case Tool::Text:
      mark.points.push_back(point());
      mark.text.width = between(1, 20);
      mark.text.height = between(1, 12);
      // One coverage byte for each pixel of the text, so the count has to equal width times
      // height.
      for (int i = 0; i < mark.text.width * mark.text.height; ++i) {
        mark.text.coverage.push_back(static_cast<std::uint8_t>(between(0, 255)));
      }
      mark.typed = L"ab";
      break;
    case Tool::Step:
      mark.points.push_back(point());
      mark.number = nextNumber;
      break;
    default:
      mark.points = {point(), point()};
  }
  return mark;
}

// Gives the same operations to the history and to the model. The board is repainted only in the
// areas the history returns, so an area it leaves out shows up as a difference from a full
// repaint.
class HistoryRun {
 public:
  explicit HistoryRun(unsigned sequence) : random_(sequence), frozen_(160, 120, 0) {
    for (int y = 0; y < frozen_.height; ++y) {
      for (int x = 0; x < frozen_.width; ++x) {
        // Position goes into the colour, so that a background restored from the wrong place is
        // likely to show. Values above 255 wrap, which does no harm here.
        frozen_.row(y)[x] = Rgb(static_cast<std::uint8_t>(x * 5 + y), static_cast<std::uint8_t>(y * 3),
                                static_cast<std::uint8_t>(x ^ y));
      }
    }
    board_ = Repainted();
  }

  void Step(int step) {
    const int count = static_cast<int>(history_.marks().size());
    const int choice = Between(0, 99);
    std::string what;
    // An empty list always gets a mark, as there is nothing to remove or drag. Undo and redo on an
    // empty list are left to the test below.
    if (choice < 35 || count == 0) {
      what = "add";
      Mark mark = RandomMark(random_, NextStepNumber(history_.marks()));
      // The model must be told to end an open drag before a change. The history is not told, so
      // Add and Remove have to do it themselves.
      model_.EndDrag();
      model_.Change([&] {
        std::vector<Mark> next = model_.marks;
        next.push_back(mark);
        return next;
      }());
      Apply(history_.Add(mark));
    } else if (choice < 45) {
      const int index = Between(0, count - 1);
      what = "remove " + std::to_string(index);
      model_.EndDrag();
      std::vector<Mark> next = model_.marks;
      next.erase(next.begin() + index);
      model_.Change(std::move(next));
      Apply(history_.Remove(index));
    } else if (choice < 70) {
      const int index = Between(0, count - 1);
      what = "drag " + std::to_string(index);
      int dx = 0, dy = 0;
      for (int n = Between(1, 4); n > 0; --n) {
        dx += Between(-12, 12);
        dy += Between(-12, 12);
        if (Between(0, 9) == 0) dx = dy = 0;  // back where it started
        model_.Drag(index, dx, dy);
        Apply(history_.Drag(index, dx, dy));
        Check(what + " step", step);
      }
      // Most drags end with the release; a few run into an undo or a redo.
      if (Between(0, 5) != 0) {
        model_.EndDrag();
        // Nothing to repaint: the last Drag already showed the mark in its final place.
        history_.EndDrag();
      }
    } else if (choice < 88) {
      what = "undo";
      model_.Undo();
      Apply(history_.Undo());
    } else {
      what = "redo";
      model_.Redo();
      Apply(history_.Redo());
    }
    Check(what, step);
  }

  void Check(const std::string& what, int step) {
    ASSERT_TRUE(SameList(history_.marks(), model_.marks)) << what << " at step " << step;
    // A drag still under way can be undone as soon as its mark is away from the start, before any
    // entry exists for it.
    EXPECT_EQ(history_.CanUndo(), !model_.undo.empty() || (model_.dragging && (model_.dragDx || model_.dragDy)))
        << what << " at step " << step;
    const Image whole = Repainted();
    for (int y = 0; y < whole.height; ++y) {
      for (int x = 0; x < whole.width; ++x) {
        if (board_.at(x, y) == whole.at(x, y)) continue;
        FAIL() << "(" << x << ", " << y << ") after " << what << " at step " << step;
      }
    }
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  Image Repainted() const {
    Image image(frozen_.width, frozen_.height, 0);
    PaintMarks(image, frozen_, history_.marks(), nullptr, kClip, frozen_.bounds());
    return image;
  }

  void Apply(const std::vector<Rect>& areas) {
    // The history has already changed when this runs, because its call is the argument, so the
    // areas are painted from the new list.
    for (const Rect& area : areas) PaintMarks(board_, frozen_, history_.marks(), nullptr, kClip, area);
  }

  // Smaller than the picture, columns 6..145 and rows 4..111, so that marks also cross the clip's
  // edges.
  static constexpr Rect kClip{6, 4, 140, 108};
  std::mt19937 random_;
  Image frozen_;
  Image board_;
  MarkHistory history_;
  Model model_;
};

TEST(MarkHistory, FollowsTheModelAndRepaintsWhatChanged) {
  for (const unsigned sequence : {1u, 2u, 3u}) {
    HistoryRun run(sequence);
    for (int step = 0; step < 250; ++step) {
      // A fatal failure inside Check leaves only Check; this stops the whole run, so one fault
      // does not repeat for all later steps.
      ASSERT_NO_FATAL_FAILURE(run.Step(step)) << "sequence " << sequence;
    }
  }
}

TEST(MarkHistory, EachChangeUndoesAsOne) {
  MarkHistory history;
  Mark mark;
  mark.tool = Tool::Rectangle;
  mark.points = {{10, 10}, {40, 30}};
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.Undo().empty());
  history.Add(mark);
  // Three steps of one drag, then a drag that comes back: one change.
  history.Drag(0, 3, 1);
  history.Drag(0, 6, 2);
  const std::vector<Rect> moved = history.Drag(0, 9, 3);
  EXPECT_FALSE(moved.empty());
  history.EndDrag();
  history.Drag(0, 5, 5);
  // Back at the start of this second drag, so it must leave no entry behind.
  history.Drag(0, 0, 0);
  history.EndDrag();
  ASSERT_TRUE(history.CanUndo());
  history.Undo();
  // One Undo takes x from 19 back to 10: the three steps were one change, and the second drag
  // none.
  EXPECT_EQ(history.marks()[0].points[0].x, 10);
  EXPECT_TRUE(history.CanRedo());
  history.Undo();
  EXPECT_TRUE(history.marks().empty());
  EXPECT_FALSE(history.CanUndo());
  history.Redo();
  history.Redo();
  // Redoing the add and then the drag gives 30 + 3.
  EXPECT_EQ(history.marks()[0].points[1].y, 33);
  EXPECT_FALSE(history.CanRedo());
  // A new change drops what could have been redone.
  history.Undo();
  history.Remove(0);
  EXPECT_FALSE(history.CanRedo());
  // The list is empty by now, so 3 and -1 are both out of range; such calls change nothing and
  // return no areas.
  EXPECT_TRUE(history.Remove(3).empty());
  EXPECT_TRUE(history.Drag(-1, 1, 1).empty());
}

}  // namespace
}  // namespace core::marks
