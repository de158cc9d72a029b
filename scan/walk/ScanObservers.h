// What the directory walk tells its surroundings and asks of them, besides the report (whose
// interface, the records of the directories, is ReportSink.h):
//   ProgressSink  receives the two message-bar texts. For each directory the walk sets
//                 pane 1 to the directory's path (as the report writes it, control bytes as
//                 \xHH) and pane 2 to "File Count : N" as it enters it, and pane 2 again
//                 once the directory is finished.
//   MessagePump   is asked before every directory entry and before every directory is
//                 finished whether to go on. The desktop program drains its message queue
//                 there and answers Stop when it removes a quit request. The headless
//                 command has none: a termination signal ends it from the signal's handler,
//                 at whatever stage.
//   ReadErrorSink receives each directory below the root that could not be read for a
//                 reason other than permission (an I/O error, no memory, no descriptor to
//                 be had), with its path as the walk knows it (ending in '/', bytes as
//                 listed) and the errno, as the walk gives it its denied line. Permission
//                 is what a denied line says by itself; these it does not.
// Calls arrive on the walking thread only, in the order the walk does its work.
#pragma once

#include <string_view>

namespace mox {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void SetPaneText(int pane, std::string_view text) = 0;
};

enum class PumpResult { GoOn, Stop };

class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual PumpResult PumpMessages() = 0;
};

class ReadErrorSink {
 public:
  virtual ~ReadErrorSink() = default;
  virtual void DirectoryUnreadable(std::string_view path, int error) = 0;
};

}  // namespace mox
