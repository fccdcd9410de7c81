// Linked into a test build of the program in place of the real picture
// source: the screen's picture cannot be made, as on a locked desktop.
#include "runtime/internal.h"

namespace rt {

core::Image TakeScreenPicture() { return {}; }

}  // namespace rt
