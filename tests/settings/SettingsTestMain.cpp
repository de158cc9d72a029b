// Entry point of the settings tests: before any test runs, the per-user configuration
// (XDG_CONFIG_HOME and HOME) points into a temporary directory, so no test can reach the
// user's own settings file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string home =
      (std::filesystem::path(::testing::TempDir()) / "settings-home.XXXXXX").string();
  if (mkdtemp(home.data()) == nullptr) return 2;
  const std::string config = home + "/.config";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return result;
}
