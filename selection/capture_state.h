#pragma once
// What a capture is doing, in one place. The handlers of the selection and of
// the commands are transitions over this state; nothing else keeps a phase.
#include <memory>
#include <optional>

#include "core/image.h"
#include "core/selection_rectangle.h"
#include "shell/globals.h"

enum class CapturePhase {
  Idle,         // selecting, no drag under way
  Dragging,     // the left button went down on the picture; the outline follows
  DragDropped,  // a drag was dropped with the left button still down: its release selects nothing
  Selected,     // a rectangle is selected and the action bar shown
  Reporting,    // the capture is over: the notice tells where the picture went
};

struct CaptureState {
  CapturePhase phase = CapturePhase::Idle;
  // The selection's corners as delivered, in any order: the program's globals.
  core::PointRecord& start = globals::selectionStartPoint;
  core::PointRecord& end = globals::selectionEndPoint;
  bool movedSincePress = false;
  // The plain frozen picture, shared with the board that shows it: the loupe reads it.
  std::shared_ptr<const core::Image> frozen;
  bool loupeShown = true;
  std::optional<core::PointRecord> lastPointer;  // while selecting

  core::Rect Selection() const { return core::SelectionRectangle(start, end); }
};

CaptureState& Capture();

// Moves the capture to `phase`; the dragging flag follows (1 only while dragging).
void EnterPhase(CapturePhase phase);
