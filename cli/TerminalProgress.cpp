// The in-place progress line of moxtally-report; see TerminalProgress.h.
#include "TerminalProgress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace mox::cli {
namespace {

constexpr auto kDrawInterval = std::chrono::milliseconds(100);
constexpr auto kPlainLineInterval = std::chrono::seconds(1);

// A terminal that moves to the line's start and erases to its end, as "\r\e[K" asks.
bool ErasesLines(int fd) {
  const char* term = std::getenv("TERM");
  return isatty(fd) == 1 && !(term != nullptr && std::string_view(term) == "dumb");
}

size_t TerminalWidth(int fd) {
  struct winsize size;
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void WriteText(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return;  // progress is best effort
    at += static_cast<size_t>(n);
  }
}

}  // namespace

TerminalProgress::TerminalProgress(int fd) : fd_(fd), inPlace_(ErasesLines(fd)) {}

void TerminalProgress::SetPaneText(int pane, std::string_view text) {
  if (pane == 1) directory_.assign(text);
  if (pane == 2) fileCount_.assign(text);
  // A plain line is written once both texts of a directory are there: the walk sets the path
  // first, then the count.
  if (!inPlace_ && pane != 2) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + (inPlace_ ? kDrawInterval : kPlainLineInterval);
  Draw();
}

void TerminalProgress::Draw() {
  std::string line = fileCount_ + "  ";
  if (!inPlace_) {
    WriteText(fd_, line + directory_ + "\n");
    return;
  }
  const size_t width = TerminalWidth(fd_);
  // The walk hands over the path as the report writes it, control bytes escaped, so a name
  // neither breaks the line nor steers the terminal.
  std::string directory = directory_;
  const size_t room = width > line.size() + 1 ? width - line.size() - 1 : 0;
  if (directory.size() > room) {
    size_t cut = directory.size() - room + (room >= 3 ? 3 : 0);
    // Cut at the start of a UTF-8 sequence, never inside one.
    while (cut < directory.size() && (static_cast<unsigned char>(directory[cut]) & 0xC0) == 0x80)
      ++cut;
    directory = (room >= 3 ? "..." : "") + directory.substr(cut);
  }
  line += directory;
  WriteText(fd_, "\r\x1b[K" + line);
  drawn_ = true;
}

void TerminalProgress::Finish() {
  if (!inPlace_ && !fileCount_.empty()) WriteText(fd_, fileCount_ + "\n");
  if (drawn_) WriteText(fd_, "\r\x1b[K");
  drawn_ = false;
}

}  // namespace mox::cli
