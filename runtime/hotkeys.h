#pragma once
// System-wide hotkeys whose presses reach a label of the program.
#include "runtime/units.h"

namespace rt {

// Registers a system-wide hotkey for `window`; presses are delivered to the
// feedback event of the Label `target`. Returns the identifier (33001 first)
// or 0 when the system refuses.
int RegisterFeedbackHotkey(NativeHandle window, NativeHandle target, int modifierCode, int keyCode);
// Ends a registration, suspended or not; false when there is none under that identifier.
bool UnregisterFeedbackHotkey(NativeHandle window, int identifier);
// Gives the combination back to the system for a while, keeping the
// identifier; false when it was not held.
bool SuspendFeedbackHotkey(NativeHandle window, int identifier);
// Takes it again under the same identifier; false when the system refuses
// (another program took it meanwhile). True when it is held.
bool ResumeFeedbackHotkey(NativeHandle window, int identifier);

}  // namespace rt
