#pragma once
// The program's six globals. They exist for the whole run; only the global
// clean-up releases what they hold.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/selection_rectangle.h"

namespace globals {

inline std::int32_t draggingFlag = 0;
inline std::int32_t copyHotkeyId = 0;
inline std::unique_ptr<core::PointRecord> selectionEndPoint;
inline std::unique_ptr<core::PointRecord> selectionStartPoint;
inline std::optional<std::wstring> savedPath;  // none until the first notice
inline std::int32_t noticeOpacity = 0;

// Creates the two point records at (0, 0), the end point first.
void SetUp();
// The runtime's end routine: releases the end point, the start point and the saved path.
void CleanUp();

}  // namespace globals
