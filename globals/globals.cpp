/*
 * Resets two of the globals and releases one, leaving the others untouched.
 */
#include "globals/globals.h"

namespace globals {

void SetUp() {
  selectionEndPoint = {};
  selectionStartPoint = {};
}

void CleanUp() { savedPath.reset(); }

}  // namespace globals
