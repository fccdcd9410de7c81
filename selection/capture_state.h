#pragma once
// What a capture is doing, in one place. The handlers of the selection and of
// the commands are transitions over this state; nothing else keeps a phase.
#include <memory>
#include <optional>

#include "core/image.h"
#include "core/marks/mark_history.h"
#include "core/selection_handles.h"
#include "core/selection_rectangle.h"
#include "core/window_list.h"
#include "globals/globals.h"

enum class CapturePhase {
  Idle,         // selecting: the window under the pointer is offered
  Pressed,      // the left button went down on the picture and has not moved far yet
  Dragging,     // the outline follows the pointer from the press point
  DragDropped,  // a drag was dropped with the left button still down: its release selects nothing
  Selected,     // a rectangle is selected and the action bar shown
  Adjusting,    // a handle, an edge or the inside of the selection is being dragged
  Marking,      // a mark is being drawn with the chosen tool
  MovingMark,   // a mark chosen with no tool is being dragged
  Typing,       // the text field is open where a text mark will go
  Reporting,    // the capture is over: the notice tells where the picture went
};
inline constexpr int kPhaseCount = static_cast<int>(CapturePhase::Reporting) + 1;

// The groupings of phases that the handlers and the aids share.
// A new selection is being made: the left button went down on the picture
// and its release decides (the drag may have been dropped already).
constexpr bool NewSelectionUnderWay(CapturePhase p) {
  return p == CapturePhase::Pressed || p == CapturePhase::Dragging || p == CapturePhase::DragDropped;
}
// No selection is shown: the frozen picture (画板's) is what a command takes.
constexpr bool Selecting(CapturePhase p) { return p == CapturePhase::Idle || NewSelectionUnderWay(p); }
// The left button is held for a drag that a release ends: a new selection,
// a handle, an edge or the inside, a mark drawn or moved.
constexpr bool DragOn(CapturePhase p) {
  return p == CapturePhase::Pressed || p == CapturePhase::Dragging || p == CapturePhase::Adjusting ||
         p == CapturePhase::Marking || p == CapturePhase::MovingMark;
}
// A selection is shown with its outline, handles and bars.
constexpr bool SelectionShown(CapturePhase p) {
  return p == CapturePhase::Selected || p == CapturePhase::Adjusting || p == CapturePhase::Marking ||
         p == CapturePhase::MovingMark || p == CapturePhase::Typing;
}

// The marks on the selection and the tool bar's choices.
struct MarkingState {
  core::marks::MarkHistory history;
  std::optional<core::marks::Tool> tool;  // none: marks are chosen and moved
  core::marks::Swatch swatch = core::marks::Swatch::Red;
  core::marks::Width width = core::marks::Width::Medium;
  int chosen = -1;                         // the mark chosen with no tool; -1: none
  std::optional<core::marks::Mark> draft;  // being drawn, not yet a change
  // The field lost the focus to a press on the board, which is delivered
  // next: that press only ended the text.
  bool textEndedByPress = false;
  // The chosen mark's box, for its handles among the aids; none when no mark is chosen.
  std::optional<core::Rect> ChosenBounds() const;
};

struct CaptureState {
  CapturePhase phase = CapturePhase::Idle;
  // The selection's corners as delivered, in any order: the program's globals.
  core::PointRecord& start = globals::selectionStartPoint;
  core::PointRecord& end = globals::selectionEndPoint;
  core::PointRecord pressedAt;  // of the press that began the drag or the adjustment
  // The plain frozen picture, shared with the board that shows it: the loupe reads it.
  std::shared_ptr<const core::Image> frozen;
  bool loupeShown = true;
  std::optional<core::PointRecord> lastPointer;  // over the picture

  // What was on the screen with the picture (none until the walk beside the
  // first frame has found it), and how far the wheel stepped out from the
  // innermost window under the pointer.
  std::optional<core::WindowList> windows;
  int innermostUnderPointer = -1;  // the node the steps count from; -1: none
  int stepsOut = 0;

  // While adjusting: what is dragged, and the selection as it was at the press.
  core::Grip grip = core::Grip::None;
  core::Rect selectionAtPress;

  MarkingState marking;

  core::Rect Selection() const { return core::SelectionRectangle(start, end); }
};

CaptureState& Capture();

// Moves the capture to `phase`; the dragging flag follows (1 while the left
// button is down on the picture for a new selection).
void EnterPhase(CapturePhase phase);

// Makes `r` the selection: its corners become the two points.
void SelectRectangle(core::Rect r);
