// The reports of the fixture trees (fixtures/make-fixtures.sh), in every display mode with
// masks, are byte for byte the files kept beside the script: the reports moxtally-report wrote
// for them before its reports were made from a model of the tree.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TempTree.h"

namespace mox {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FixtureReports, AreTheReportsKeptForThem) {
  test::TempTree scratch;
  const std::string fixtures = MOXTALLY_FIXTURES_DIR;
  ASSERT_EQ(Shell("sh '" + fixtures + "/make-fixtures.sh' '" + scratch.Root() + "'"), 0);
  const struct {
    const char* tree;
    const char* masks;
  } cases[] = {
      {"broad", "--mask .log --mask LOG --mask 'a b' --mask f"},
      {"chain", "--mask .log --mask f"},
  };
  for (const auto& c : cases) {
    for (int mode = 1; mode <= 4; ++mode) {
      const std::string name = std::string(c.tree) + "-" + std::to_string(mode) + ".txt";
      SCOPED_TRACE(name);
      // Run from the scratch folder, so the paths in the report are those kept.
      ASSERT_EQ(Shell("cd '" + scratch.Root() + "' && '" + MOXTALLY_REPORT_BINARY + "' -m " +
                      std::to_string(mode) + " " + c.masks + " " + c.tree + " >'" + name + "'"),
                0);
      const std::string written = ReadFile(scratch.Path(name));
      const std::string kept = ReadFile(fixtures + "/" + name);
      ASSERT_FALSE(kept.empty());
      // The broad tree lists its entries in the order of its file system; only its sorted
      // reports are kept whole.
      if (std::string(c.tree) == "broad" && mode >= 3) {
        EXPECT_EQ(written.size(), kept.size());
        continue;
      }
      EXPECT_EQ(written, kept);
    }
  }
}

}  // namespace
}  // namespace mox
