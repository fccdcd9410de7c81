#pragma once
// The program's six globals. They exist for the whole run; only the global
// clean-up releases what they hold. They sit below every folder that uses
// them (capture/, selection/, notice/, shell/), so none of those reaches up
// for them.
#include <cstdint>
#include <optional>
#include <string>

#include "core/selection_rectangle.h"

namespace globals {

// 1 while the left button is down on the picture for a new selection, else 0.
// Nothing reads it: the handlers read the capture's phase, which tells more
// (a press that has not moved yet, a drag dropped with the button still
// down). It is written all the same, by the capture window's created handler
// and on every change of phase (EnterPhase), so that it never says other
// than the phase does.
inline std::int32_t draggingFlag = 0;
// The identifier of the copy hotkey while the capture holds it; 0 before its
// registration, after a refusal and once it is given back for good.
inline std::int32_t copyHotkeyId = 0;
inline core::PointRecord selectionEndPoint;
inline core::PointRecord selectionStartPoint;
// The detail of the last outcome the notice reported (the path written, or the
// clipboard message); none until the first notice.
inline std::optional<std::wstring> savedPath;
// The opacity the notice's next tick gives its window.
inline std::int32_t noticeOpacity = 0;

// Puts both points at (0, 0), the end point first.
void SetUp();
// The runtime's end routine: releases the saved path.
void CleanUp();

}  // namespace globals
