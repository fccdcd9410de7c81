#pragma once
// One process of the session at a time for a named purpose, and the window
// that process marked, so that a second start can bring it to the front.
#include <string_view>

#include "runtime/window.h"

namespace rt {

// Claims `name` for this process until it is released or the process ends;
// false when another process of this session holds it. Atomic: of two starts
// at the same moment exactly one gets it.
bool ClaimOnlyInstance(std::wstring_view name);
// Lets another start claim the name again; nothing when it is not held.
void ReleaseOnlyInstance();

// Marks `window` as the one a second start brings to the front.
void MarkWindow(const Window& window, std::wstring_view name);
// Brings the visible top-level window that some process marked with `name`
// to the front; false when there is none.
bool BringMarkedWindowToFront(std::wstring_view name);

}  // namespace rt
