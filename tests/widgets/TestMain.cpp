// Entry point of these GUI tests. The harness keeps one Qt application for the whole run,
// and with it fontconfig's font cache, which the leak checker of sanitizer builds would
// otherwise report at exit.
#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
