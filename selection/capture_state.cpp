/*
 * Holds the one capture state, created on first use, and the changes that keep the global dragging
 * flag and corner points in step with it.
 */
#include "selection/capture_state.h"

CaptureState& Capture() {
  static CaptureState state;
  return state;
}

void EnterPhase(CapturePhase phase) {
  Capture().phase = phase;
  globals::draggingFlag =
      phase == CapturePhase::Pressed || phase == CapturePhase::Dragging ? 1 : 0;
}

void SelectRectangle(core::Rect r) {
  Capture().start = {r.left, r.top};
  Capture().end = {r.right(), r.bottom()};
}

std::optional<core::Rect> MarkingState::ChosenBounds() const {
  // With 3 marks, index 3 or -1 gives none.
  if (chosen < 0 || chosen >= static_cast<int>(history.marks().size())) return std::nullopt;
  return core::marks::Bounds(history.marks()[chosen]);
}
