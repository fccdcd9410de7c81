#pragma once
// The one place that turns what an output did into what follows. It alone
// knows both the capture window and the notice.
#include "core/image.h"
#include "core/selection_rectangle.h"
#include "output/outcome.h"

// Every outcome ends the capture: the capture window is hidden, Ctrl+C given
// back and the notice shows the outcome's text. Then, as the outcome says,
// the program ends with the outcome's exit code when the notice is done or
// closed (every outcome of today), or it goes on: the capture window closes
// too, and the program ends with that exit code when its last window closes.
void Conclude(const Outcome& outcome);

// The capture ends in a pin of `picture` at `at` on the screen, without a
// notice: the capture window is hidden, Ctrl+C given back and a new capture
// may start; the capture window closes once the pin is shown, and the
// program ends when the pin closes.
void ConcludeWithPin(core::Image picture, core::PointRecord at);
