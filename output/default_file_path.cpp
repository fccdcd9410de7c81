/*
 * Reads the desktop folder and the local clock afresh on each call and has core build the path.
 */
#include "output/default_file_path.h"

#include "core/default_file_path.h"
#include "runtime/clock.h"
#include "runtime/runtime.h"

std::wstring MakeDefaultFilePath() {
  const std::wstring folder = rt::SpecialFolder(rt::kDesktopFolder);
  return core::DefaultFilePathIn(folder, rt::LocalDateTime());
}
