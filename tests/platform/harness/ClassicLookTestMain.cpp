// Entry point of GUI test programs that want the program's classic look: one headless
// application with that look for the whole run (each test's fixture points the per-user
// configuration and HOME into a temporary directory of its own). Link
// moxtally_classic_look_test_main instead of writing a main.
#include <gtest/gtest.h>

#include "GuiTestHarness.h"
#include "platform/graphics/SystemMetrics.h"

// The harness keeps its application for the whole process, and with it fontconfig's font
// cache, which the leak checker of sanitizer builds would otherwise report at exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  mox::platform::testing::EnsureQtApplication();
  mox::platform::InstallClassicLook();
  return RUN_ALL_TESTS();
}
