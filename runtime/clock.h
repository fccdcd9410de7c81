#pragma once
// The system clock as the program's date-time names need it.
#include "core/default_file_path.h"

namespace rt {

// The local calendar date and time now, in whole seconds.
core::DateTime LocalDateTime();

}  // namespace rt
