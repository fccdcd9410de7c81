/*
 * Takes the system's local time without its weekday and milliseconds.
 */
#include "runtime/clock.h"

#include <windows.h>

namespace rt {

core::DateTime LocalDateTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace rt
