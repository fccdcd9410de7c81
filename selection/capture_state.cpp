#include "selection/capture_state.h"

CaptureState& Capture() {
  static CaptureState state;
  return state;
}

void EnterPhase(CapturePhase phase) {
  Capture().phase = phase;
  globals::draggingFlag = phase == CapturePhase::Dragging ? 1 : 0;
}
