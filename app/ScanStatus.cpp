// The scan's elapsed time and end text in the message bar; see ScanStatus.h.
#include "app/ScanStatus.h"

#include <cstdio>

#include "app/SharedState.h"
#include "widgets/MessageBar.h"

namespace mox {

// Builds the message bar's texts for a scan: two functions only format, while the clock formats
// the time since its construction and remembers the last text to skip needless updates.
std::string ElapsedText(std::chrono::steady_clock::duration elapsed) {
  using namespace std::chrono;
  const auto tenths = duration_cast<duration<std::int64_t, std::deci>>(elapsed).count();
  char text[48];
  if (tenths < 600) {
    std::snprintf(text, sizeof text, "%lld.%lld s", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10));
  } else if (tenths < 36000) {
    // 654 tenths make 65 seconds, shown as "1 min 05 s"; the limits are in tenths, so 600 is a
    // minute and 36000 an hour.
    const auto seconds = tenths / 10;
    std::snprintf(text, sizeof text, "%lld min %02lld s", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  } else {
    const auto minutes = tenths / 600;
    std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(minutes / 60),
                  static_cast<long long>(minutes % 60));
  }
  return text;
}

std::string FinishedText(std::uint64_t unreadableDirectories) {
  if (unreadableDirectories == 0) return "Finished.";
  return "Finished. " + std::to_string(unreadableDirectories) +
         (unreadableDirectories == 1 ? " directory" : " directories") + " could not be read.";
}

void ScanClock::Show() {
  std::string text = ElapsedText(std::chrono::steady_clock::now() - start_);
  // Above a minute most passes give the same text and end here; shown_ starts empty, so the first
  // call goes through.
  if (text == shown_) return;
  shown_ = std::move(text);
  if (g_messageBar != nullptr) g_messageBar->SetPaneText(3, shown_);
}

}  // namespace mox
