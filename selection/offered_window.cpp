#include "selection/offered_window.h"

#include "capture/capture_window.h"
#include "runtime/window_walk.h"
#include "selection/capture_state.h"

namespace {

// Takes the windows that were on the screen with the picture, once the walk
// begun with it is ready; until then none are known and the whole screen is
// offered.
void RecordWindowsOnTheScreen() {
  CaptureState& capture = Capture();
  if (capture.windows) return;
  // Found in screen pixels when the picture was taken; the selection's are
  // the capture window's client pixels.
  capture.windows = rt::StartWindows();
  if (!capture.windows) return;
  const core::PointRecord origin = CaptureWindow().ClientOrigin();
  for (core::WindowNode& node : *capture.windows) {
    node.rect.left -= origin.x;
    node.rect.top -= origin.y;
  }
}

}  // namespace

core::Rect OfferedRectangle() {
  CaptureState& capture = Capture();
  if (!capture.lastPointer) return CapturedScreen();
  RecordWindowsOnTheScreen();
  static const core::WindowList kNone;
  const core::WindowList& windows = capture.windows ? *capture.windows : kNone;
  // Over another window than before, the wheel's steps count from there.
  const std::vector<int> under = core::NodesUnder(windows, *capture.lastPointer);
  const int innermost = under.empty() ? -1 : under.back();
  if (innermost != capture.innermostUnderPointer) {
    capture.innermostUnderPointer = innermost;
    capture.stepsOut = 0;
  }
  return core::OfferedRectangle(windows, *capture.lastPointer, capture.stepsOut, CapturedScreen());
}

void StepOutBy(int notches) {
  Capture().stepsOut += notches;
  OfferedRectangle();  // clamps the steps to the windows under the pointer
}
