#include "output/default_file_path.h"

#include <windows.h>

#include "core/default_file_path.h"
#include "runtime/runtime.h"

namespace {

// The system clock in whole seconds, as local calendar time.
core::DateTime LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

std::wstring MakeDefaultFilePath() {
  const std::wstring folder = rt::SpecialFolder(rt::kDesktopFolder);
  return core::DefaultFilePathIn(folder, LocalNow());
}
