#pragma once
// The program's six globals. They exist for the whole run; only the global
// clean-up releases what they hold. What a capture is doing is read from its
// state (selection/capture_state.h), which keeps the dragging flag in step.
#include <cstdint>
#include <optional>
#include <string>

#include "core/selection_rectangle.h"

namespace globals {

inline std::int32_t draggingFlag = 0;
inline std::int32_t copyHotkeyId = 0;
inline core::PointRecord selectionEndPoint;
inline core::PointRecord selectionStartPoint;
inline std::optional<std::wstring> savedPath;  // none until the first notice
inline std::int32_t noticeOpacity = 0;

// Puts both points at (0, 0), the end point first.
void SetUp();
// The runtime's end routine: releases the saved path.
void CleanUp();

}  // namespace globals
