// The root of a walk as reports name it: absolute, without "." and "..", through the links
// of the working directory as the shell went through them.
#include "scan/walk/WalkRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "TempTree.h"

namespace mox {
namespace {

// Runs in a child directory reached through a link, with $PWD as a shell there keeps it, or
// with a $PWD that does not name the working directory.
class WalkRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Dir("real");
    tree_.Dir("real/sub");
    tree_.Symlink(tree_.Path("real"), "link");
    char* was = getcwd(nullptr, 0);
    ASSERT_NE(was, nullptr);
    cwd_ = was;
    std::free(was);
    const char* pwd = std::getenv("PWD");
    if (pwd) pwd_ = pwd;
    ASSERT_EQ(chdir(tree_.Path("link/sub").c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    if (pwd_)
      setenv("PWD", pwd_->c_str(), 1);
    else
      unsetenv("PWD");
  }
  test::TempTree tree_;
  std::string cwd_;
  std::optional<std::string> pwd_;
};

TEST_F(WalkRootTest, IsAbsoluteAndPlainWhateverItsSpelling) {
  const std::string root = tree_.Root();  // absolute, ending in '/'
  setenv("PWD", tree_.Path("link/sub").c_str(), 1);
  const struct {
    std::string typed, root;
  } cases[] = {
      {".", root + "link/sub/"},
      {"./", root + "link/sub/"},
      {"", root + "link/sub/"},
      {"x", root + "link/sub/x/"},
      {"./x//y/", root + "link/sub/x/y/"},
      {"..", root + "link/"},  // as cd -L goes: back through the link
      {"../../real", root + "real/"},
      {root + "real//sub/./", root + "real/sub/"},
      {root + "link", root + "link/"},  // a link typed stays a link
      {"/", "/"},
      {"//", "/"},
      {"/..", "/"},
      {"/a/../../b", "/b/"},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsoluteRoot(c.typed), c.root) << "'" << c.typed << "'";
  // A $PWD that is not the working directory, or not plain, is not taken: the system's name.
  char* physical = realpath(".", nullptr);
  ASSERT_NE(physical, nullptr);
  const std::string here = std::string(physical) + "/";
  std::free(physical);
  for (const std::string& pwd : {root + "real", root + "link/../link/sub", std::string("sub")}) {
    setenv("PWD", pwd.c_str(), 1);
    EXPECT_EQ(AbsoluteRoot("."), here) << pwd;
  }
  unsetenv("PWD");
  EXPECT_EQ(AbsoluteRoot("x"), here + "x/");
}

}  // namespace
}  // namespace mox
