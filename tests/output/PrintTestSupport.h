// Shared pieces of the print tests: reports built from lines, a printer surface that the
// print run may own and destroy while the recording it writes into stays with the test, and
// lookups of the texts a page received.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/GdiTypes.h"
#include "platform/graphics/PrinterSurface.h"
#include "platform/graphics/RecordingPrinterSurface.h"
#include "scan/Report.h"
#include "scan/ReportLine.h"

namespace mox::testing {

// Hands every call to a recording surface owned by the test. onPageEnd runs before each
// page end is passed on (the page about to end, 1-based).
class ForwardingPrinterSurface : public platform::PrinterSurface {
 public:
  explicit ForwardingPrinterSurface(platform::RecordingPrinterSurface& target,
                                    std::function<void(int)> onPageEnd = {})
      : target_(target), onPageEnd_(std::move(onPageEnd)) {}

  platform::DeviceContext& DC() override { return target_.DC(); }
  int SetAbortProc(platform::AbortProc proc) override { return target_.SetAbortProc(proc); }
  int StartDoc(const std::string& name) override { return target_.StartDoc(name); }
  int StartPage() override { return target_.StartPage(); }
  int EndPage() override {
    ++page_;
    if (onPageEnd_) onPageEnd_(page_);
    return target_.EndPage();
  }
  int EndDoc() override { return target_.EndDoc(); }
  int AbortDoc() override { return target_.AbortDoc(); }
  bool IsAborted() const override { return target_.IsAborted(); }
  std::string ErrorText() const override { return target_.ErrorText(); }

 private:
  platform::RecordingPrinterSurface& target_;
  std::function<void(int)> onPageEnd_;
  int page_ = 0;
};

// A report in the given mode whose lines keep the order they are added in (mode 3 and 4
// lists are unsorted; sorted modes order them by text).
inline Report ReportOf(int displayMode, std::vector<ReportLine> lines) {
  Report report(displayMode);
  for (ReportLine& line : lines) report.AppendLine(std::move(line));
  return report;
}

// count directory lines /d0000/, /d0001/, ... of 1 byte and 1 file each, in mode 3.
inline Report ReportOfRows(int count) {
  std::vector<ReportLine> lines;
  for (int i = 0; i < count; ++i) {
    std::string path = "/d" + std::to_string(10000 + i).substr(1) + "/";
    lines.push_back(BuildDirectoryLine(3, path, 1, 1));
  }
  return ReportOf(3, std::move(lines));
}

// The first text output with this text on the page (0: any page); null when none.
inline const platform::PrintRecord* FindText(const std::vector<platform::PrintRecord>& texts,
                                             const std::string& text) {
  for (const platform::PrintRecord& record : texts)
    if (record.text == text) return &record;
  return nullptr;
}

}  // namespace mox::testing
