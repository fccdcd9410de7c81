/*
 * Prepares the globals before the capture window loads and clears them when the runtime ends.
 */
#include "shell/globals.h"

namespace globals {

void SetUp() {
  selectionEndPoint = std::make_unique<core::PointRecord>();
  selectionStartPoint = std::make_unique<core::PointRecord>();
}

void CleanUp() {
  selectionEndPoint.reset();
  selectionStartPoint.reset();
  savedPath.reset();
}

}  // namespace globals
