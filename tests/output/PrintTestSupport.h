// Shared pieces of the print tests: reports of made-up trees, a printer surface that the
// print run may own and destroy while the recording it writes into stays with the test, and
// lookups of the texts a page received.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/GdiTypes.h"
#include "platform/graphics/PrinterSurface.h"
#include "platform/graphics/RecordingPrinterSurface.h"
#include "tests/scan/ReportTestSupport.h"

namespace mox::testing {

// Hands every call to a recording surface owned by the test. onPageEnd runs before each
// page end is passed on (the page about to end, 1-based), onQuery before each QueryAbort
// (counted from 1).
class ForwardingPrinterSurface : public platform::PrinterSurface {
 public:
  explicit ForwardingPrinterSurface(platform::RecordingPrinterSurface& target,
                                    std::function<void(int)> onPageEnd = {},
                                    std::function<void(int)> onQuery = {})
      : target_(target), onPageEnd_(std::move(onPageEnd)), onQuery_(std::move(onQuery)) {}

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
  bool QueryAbort() override {
    ++query_;
    if (onQuery_) onQuery_(query_);
    return target_.QueryAbort();
  }
  bool IsAborted() const override { return target_.IsAborted(); }
  std::string ErrorText() const override { return target_.ErrorText(); }

 private:
  platform::RecordingPrinterSurface& target_;
  std::function<void(int)> onPageEnd_;
  std::function<void(int)> onQuery_;
  int page_ = 0;
  int query_ = 0;
};

// The report of a made-up tree in the given mode, its lines in the mode's order.
inline std::unique_ptr<Report> ReportOf(int displayMode,
                                        const std::vector<test::MadeDirectory>& tree,
                                        const MaskTexts& masks = {}) {
  return test::ReadyReportOf(displayMode, tree, masks);
}

// count rows /d0000/, /d0001/, ... of 1 byte and 1 file each, in mode 3: the directories of
// / (whose own lines are left out of the rows).
inline std::unique_ptr<Report> ReportOfRows(int count, const MaskTexts& masks = {}) {
  std::vector<test::MadeDirectory> tree{{"/", 0, 0}};
  for (int i = 0; i < count; ++i)
    tree.push_back({"/d" + std::to_string(10000 + i).substr(1) + "/", 1, 1});
  std::vector<LineRef> rows;
  for (int i = 0; i < count; ++i) rows.push_back(LineRef::Own(static_cast<DirectoryIndex>(i + 1)));
  return std::make_unique<Report>(
      test::WithRows(test::MadeReport(3, tree, masks), std::move(rows)));
}

// The first text output with this text on the page (0: any page); null when none.
inline const platform::PrintRecord* FindText(const std::vector<platform::PrintRecord>& texts,
                                             const std::string& text) {
  for (const platform::PrintRecord& record : texts)
    if (record.text == text) return &record;
  return nullptr;
}

}  // namespace mox::testing
