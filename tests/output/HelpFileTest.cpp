// The help file: after a build it lies beside the executables, is a page the help viewer
// shows (HTML with a contents anchor), every link inside it leads to an anchor it has, and
// it explains each of the program's topics.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mox {
namespace {

// The link /proc/self/exe leads to the running executable, so the file is found whatever the
// working directory; the build has to put it in that same directory.
std::string HelpFileBesideThisProgram() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "MOXTALLY.HLP").string();
}

// Every quoted value that follows `prefix` in text (prefix ends with the opening quote).
std::vector<std::string> QuotedAfter(const std::string& text, const std::string& prefix) {
  std::vector<std::string> values;
  // With the prefix name=" the text name="a" name="b" gives a and b: the first match is at 0, its
  // value starts at 6 and ends before the quote at 7.
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
    const size_t start = at + prefix.size();
    const size_t end = text.find('"', start);
    // Without a closing quote no later match is possible either, as the prefix itself ends with a
    // quote.
    if (end == std::string::npos) break;
    // An empty value is left out, so a bare href="#" does not count as a link.
    if (end > start) values.push_back(text.substr(start, end - start));
  }
  return values;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class HelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = HelpFileBesideThisProgram();
    // A fatal failure here keeps the test body from running, so no test searches an empty text.
    ASSERT_TRUE(std::filesystem::is_regular_file(path_)) << path_;
    // Words are looked for across line breaks: every run of white space counts as a blank.
    for (char c : ReadAll(path_)) {
      // The cast matters for bytes above 127: std::isspace is undefined for negative values.
      const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
      // "a", CR, LF, two blanks and "b" become "a b". White space at the very start also leaves
      // one blank.
      if (!blank)
        text_.push_back(c);
      else if (text_.empty() || text_.back() != ' ')
        text_.push_back(' ');
    }
  }
  // The search is exact in case and sees the markup too, so words broken by a tag are found only
  // if the tag is part of them.
  bool Mentions(const std::string& words) const { return text_.find(words) != std::string::npos; }

  std::string path_;
  std::string text_;
};

TEST_F(HelpFileTest, IsAnHtmlPageWithAContentsAnchor) {
  // rfind from position 0 matches only at the very start, so even a leading blank line fails.
  EXPECT_EQ(text_.rfind("<html>", 0), 0u);
  EXPECT_TRUE(Mentions("<a name=\"contents\">"));
  EXPECT_TRUE(Mentions("</html>"));
}

TEST_F(HelpFileTest, EveryLinkLeadsToAnAnchorOfTheFile) {
  std::set<std::string> anchors;
  // All anchors are gathered before any link is checked, so links may point forwards.
  for (const std::string& name : QuotedAfter(text_, "name=\"")) anchors.insert(name);
  int links = 0;
  for (const std::string& target : QuotedAfter(text_, "href=\"#")) {
    ++links;
    EXPECT_TRUE(anchors.count(target)) << "no anchor for #" << target;
  }
  // Without a minimum, a page with no links would pass the loop unchecked.
  EXPECT_GE(links, 8);
}

TEST_F(HelpFileTest, ExplainsEachTopic) {
  struct Topic {
    // Only named in the failure message; the search uses the words alone.
    const char* topic;
    const char* words;
  };
  const Topic topics[] = {
      {"what the program does", "where the space on your disks goes"},
      {"drives are the mounted file systems", "mounted file systems"},
      {"Path lets you type a directory", "<b>Path</b>"},
      {"home directory", "<tt>~/</tt>"},
      {"symbolic links", "Symbolic links are not followed"},
      {"other file systems", "stays on the file system of its root"},
      {"directory lines", "Directory line"},
      {"subtree lines in red with totals", "(red, open folder)"},
      {"denied lines", "*Access Denied*"},
      {"the four display modes", "4, compact"},
      {"masks are plain case-sensitive texts", "capitals and small letters differ"},
      {"up to five masks", "Up to five masks"},
      {"the file type report", "file type report"},
      {"records start at the byte total", "Every record starts with the byte"},
      {"the subtree mark of the saved file", "ends with <tt>**</tt>"},
      {"the mask section", "MoxTALLY File Mask Report."},
      {"CR LF", "CR LF"},
      {"page header", "MoxTALLY Report"},
      {"printed columns", "Space (bytes)"},
      {"the file types page", "MoxTALLY File Types Report"},
      {"print to PDF", "PDF"},
      {"General preferences", "Save Settings On Exit"},
      {"Minimize While Working", "Minimize While Working"},
      {"Restore When Finished", "Restore When Finished"},
      {"Save Settings Now", "Save Settings Now"},
      {"Sort preferences", "Sorted By Size"},
      {"Font preferences", "Choose..."},
      {"Masks preferences", "Clear Masks"},
      {"the headless command", "moxtally-report"},
      {"opening a saved report", "Open Analysis... (Ctrl+O)"},
      {"the comparison window", "Changes since"},
      {"own bytes or subtree totals", "Ctrl+T"},
  };
  for (const Topic& t : topics) {
    // EXPECT rather than ASSERT, so one run lists every missing topic.
    EXPECT_TRUE(Mentions(t.words)) << t.topic << ": \"" << t.words << "\"";
  }
}

}  // namespace
}  // namespace mox
