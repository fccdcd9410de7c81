#pragma once
// System-wide hotkeys whose presses reach a label of the program.
#include "runtime/units.h"

namespace rt {

// Registers a system-wide hotkey for `window`; presses are delivered to the
// feedback event of the Label `target`. Returns the identifier (33001 first)
// or 0 when the system refuses.
int RegisterFeedbackHotkey(NativeHandle window, NativeHandle target, int modifierCode, int keyCode);
// Ends a registration; false when the system held none under that identifier.
bool UnregisterFeedbackHotkey(NativeHandle window, int identifier);

}  // namespace rt
