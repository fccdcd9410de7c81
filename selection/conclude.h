#pragma once
// The one place that turns what an output did into what follows. It alone
// knows both the capture window and the notice.
#include "output/outcome.h"

// Every outcome of today ends the capture: the capture window is hidden,
// Ctrl+C given back, the notice shows the outcome's text, and the program
// ends with the outcome's exit code when the notice is done or closed.
void Conclude(const Outcome& outcome);
