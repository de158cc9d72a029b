// A report as the directory walk sees it: the fields it reads and adds to (masks, mask byte
// sums, the running file count, the count shown with the last line) and the two ways it adds
// a line. The walk writes through ReportSink only, so the desktop program's report window
// and the headless command's in-memory Report plug in alike.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "MaskLimits.h"
#include "ReportLine.h"
#include "ReportList.h"

namespace mox {

struct ReportFields {
  int displayMode = 1;
  std::array<std::string, kMaskCount> masks;  // an empty mask is skipped
  std::array<std::uint64_t, kMaskCount> maskBytes{};
  std::uint64_t fileCount = 0;       // files counted so far in this scan
  std::uint64_t shownFileCount = 0;  // fileCount when the last line was added
};

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual ReportFields& Fields() = 0;
  // Adds a line: a sorted list puts it at its sorted place, an unsorted one at the end.
  virtual void AppendLine(ReportLine line) = 0;
  virtual void InsertLineAtTop(ReportLine line) = 0;
};

// The plain in-memory report: fields and the list of lines.
class Report final : public ReportSink {
 public:
  explicit Report(int displayMode = 1);

  ReportFields& Fields() override { return fields_; }
  const ReportFields& Fields() const { return fields_; }
  void AppendLine(ReportLine line) override { lines_.Add(std::move(line)); }
  void InsertLineAtTop(ReportLine line) override { lines_.InsertAtTop(std::move(line)); }

  const ReportList& Lines() const { return lines_; }

 private:
  ReportFields fields_;
  ReportList lines_;
};

}  // namespace mox
