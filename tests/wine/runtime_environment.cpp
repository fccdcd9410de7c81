// Starts the program's runtime once, before the first test of the in-process
// suite: OLE on the main thread, the window classes, the templates checked.
#include <gtest/gtest.h>

#include "tests/wine/win_test_support.h"

namespace {

class RuntimeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { StartRuntimeForTests(); }
};

::testing::Environment* const runtimeEnvironment =
    ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

}  // namespace
