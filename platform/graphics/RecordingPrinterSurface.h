// A printer surface for tests: fixed device capabilities and fixed text metrics, so a test
// can compute every position exactly, and a record of every call (escapes, abort-procedure
// calls, text outputs with reference point, alignment and font, other drawing) in order.
//
// Fixed metrics, for a font of logical height h:
//   em (character height) = -h when h < 0, h - h / 5 when h > 0, 40 when h = 0
//   cell height (tmHeight) = h when h > 0, em + em / 4 otherwise
//   ascent = cell - cell / 5, descent = cell / 5, internal leading = cell - em
//   every character (UTF-8 code point) is max(1, em / 2) wide, so a text's extent is
//   (number of characters) × that width by the cell height.
// Device: 300 dots per inch, printable area 2400 × 3150 (HORZRES × VERTRES) on a
// 2550 × 3300 sheet with 75-unit margins, unless other caps are given.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/PrinterSurface.h"

namespace mox::platform {

struct RecordingCaps {
  int logPixels = 300;
  int horzRes = 2400;
  int vertRes = 3150;
  int physicalWidth = 2550;
  int physicalHeight = 3300;
  int physicalOffsetX = 75;
  int physicalOffsetY = 75;
};

struct PrintRecord {
  enum class Kind {
    SetAbortProc,
    StartDoc,  // text = document name
    StartPage,
    EndPage,  // also NEWFRAME
    EndDoc,
    AbortDoc,
    AbortProcCall,  // answer = what the procedure returned
    Text,           // text, x/y = reference point, align, font, color = text colour
    Line,           // x/y = from, rect.right/bottom = to
    Rectangle,      // rect (also RoundRect)
    FillRect,       // rect, color = brush colour
    FrameRect,      // rect, color = brush colour
    BitBlt,         // rect = destination
  };
  explicit PrintRecord(Kind recordKind) : kind(recordKind) {}

  Kind kind;
  int page = 0;  // 1-based page the call falls on (0 before StartDoc)
  // True when the call came after the job was aborted or before it started, so it had no
  // effect on the output.
  bool discarded = false;
  std::string text;
  int x = 0;
  int y = 0;
  UINT align = 0;
  LOGFONT font{};
  COLORREF color = 0;
  RECT rect{};
  bool answer = true;
};

class RecordingPrinterSurface : public PrinterSurface {
 public:
  explicit RecordingPrinterSurface(RecordingCaps caps = {});
  ~RecordingPrinterSurface() override;

  DeviceContext& DC() override { return *dc_; }
  int SetAbortProc(AbortProc proc) override;
  int StartDoc(const std::string& documentName) override;
  int StartPage() override;
  int EndPage() override;
  int EndDoc() override;
  int AbortDoc() override;
  bool QueryAbort() override;
  bool IsAborted() const override { return aborted_; }
  std::string ErrorText() const override { return errorText_; }

  // Makes the next StartDoc fail with SP_ERROR and this reason, as a device that cannot
  // take a job does.
  void FailStartDoc(std::string reason) { startDocFailure_ = std::move(reason); }

  const std::vector<PrintRecord>& Records() const { return records_; }
  // The text outputs that reached the output, on one page (1-based) or on all pages (0).
  std::vector<PrintRecord> Texts(int page = 0) const;
  // Pages ended while the job was live.
  int PagesPrinted() const { return pagesEnded_; }
  bool Finished() const { return finished_; }

  // Used by the recording backend.
  void Record(PrintRecord record);

 private:
  std::unique_ptr<DeviceContext> dc_;
  std::vector<PrintRecord> records_;
  AbortProc abortProc_;
  std::optional<std::string> startDocFailure_;
  std::string errorText_;
  bool started_ = false;
  bool finished_ = false;
  bool aborted_ = false;
  int pagesEnded_ = 0;
};

}  // namespace mox::platform
