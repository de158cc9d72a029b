// Texts fitted behind an ellipsis: a label's end kept, and a path cut in the middle so that
// its first and last components show, in whole UTF-8 characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/TextFitting.h"

namespace mox::platform {
namespace {

// Ten units a character.
int Measure(std::string_view text) {
  int characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return characters * 10;
}

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr const char* kEuro = "\xE2\x82\xAC";

TEST(TextFitting, ALongLabelShowsItsEndAfterAnEllipsis) {
  struct Case {
    std::string text;
    int width;
    std::string label;
  };
  const std::string euros = std::string(kEuro) + kEuro + kEuro + kEuro;
  const Case cases[] = {
      {"/dev/shm", 80, "/dev/shm"},
      {"/run/user/1000", 80, std::string(kEllipsis) + "er/1000"},
      {"/media/" + euros, 40, std::string(kEllipsis) + euros.substr(3)},
      {"Path", 40, "Path"},
      {"abc", 5, std::string(kEllipsis)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepEnd(c.text, c.width, Measure, kEllipsis), c.label) << c.text;
}

TEST(TextFitting, APathTooWideIsCutInTheMiddleKeepingItsEnd) {
  struct Case {
    std::string path;
    int width;
    std::string fitted;
  };
  const std::string path = "/home/ann/projects/website/build/output/";
  const std::string euros = std::string(kEuro) + kEuro + kEuro;
  const Case cases[] = {
      // Fits: whole.
      {"/home/ann/", 100, "/home/ann/"},
      // The head, the ellipsis and as much of the end as fits.
      {path, 300, "/home/...website/build/output/"},
      // With the size layout's blank in front, and a denied line's text after the path.
      {" /srv/data/archive/2024/  *Access Denied*", 300, " /srv/...024/  *Access Denied*"},
      // Too narrow for the head to take no more than a third: the end alone.
      {path, 250, ".../website/build/output/"},
      // A root without a second '/' has no head.
      {"/abcdefghijklmnopqrstuvwxyz", 100, "...tuvwxyz"},
      // Whole characters only.
      {"/x/" + euros + euros, 60, "..." + euros},
      // Not even the ellipsis and one character fit.
      {"/a/bcdef/", 20, "..."},
  };
  for (const Case& c : cases) {
    const std::string fitted = CompactPath(c.path, c.width, Measure);
    EXPECT_EQ(fitted, c.fitted) << c.path << " in " << c.width;
    if (c.width >= 40) {
      EXPECT_LE(Measure(fitted), c.width) << c.path;
    }
  }
}

}  // namespace
}  // namespace mox::platform
