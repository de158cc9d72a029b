// RecordingPrinterSurface: a backend with the fixed metrics documented in the header that
// turns every drawing call into a PrintRecord, and the escapes that record themselves and
// keep the page count.
#include "platform/graphics/RecordingPrinterSurface.h"

#include <algorithm>

#include "platform/graphics/Brush.h"
#include "platform/graphics/DcBackend.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"

namespace mox::platform {
namespace {

// Both sign conventions can describe the same font: 50 gives 50 - 10 = 40, and -40 gives 40.
// Division truncates, so a height of 4 keeps all 4 as em.
int EmFor(int height) {
  if (height < 0) return -height;
  if (height > 0) return height - height / 5;
  return 40;
}

// Counts code points, not bytes: "é" is two bytes in UTF-8 but adds one, so accented text measures
// no wider than plain text.
int CharacterCount(const std::string& text) {
  // Continuation bytes (10xxxxxx) do not start a character.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Does not check the job state itself. Each drawing call becomes a record handed to the surface,
// whose Record stamps the page and decides whether it counts as discarded. The surface owns this
// backend through its device context, so the reference held here stays valid.
class RecordingBackend : public DcBackend {
 public:
  RecordingBackend(RecordingPrinterSurface& surface, RecordingCaps caps)
      : surface_(surface), caps_(caps) {}

  int DeviceCaps(int index) const override {
    switch (index) {
      case TECHNOLOGY:
        return DT_RASPRINTER;
      case HORZRES:
        return caps_.horzRes;
      case VERTRES:
        return caps_.vertRes;
      case HORZSIZE:
        // Millimetres from dots at 25.4 mm per inch, kept in integers by scaling both sides by 10.
        // Multiplying first preserves precision: 2400 * 254 / 3000 = 203. logPixels must not be
        // zero.
        return caps_.horzRes * 254 / (caps_.logPixels * 10);
      case VERTSIZE:
        return caps_.vertRes * 254 / (caps_.logPixels * 10);
      case LOGPIXELSX:
      case LOGPIXELSY:
        return caps_.logPixels;
      case PHYSICALWIDTH:
        return caps_.physicalWidth;
      case PHYSICALHEIGHT:
        return caps_.physicalHeight;
      case PHYSICALOFFSETX:
        return caps_.physicalOffsetX;
      case PHYSICALOFFSETY:
        return caps_.physicalOffsetY;
      case BITSPIXEL:
      case PLANES:
        return 1;
      case NUMCOLORS:
        return 2;
      case RASTERCAPS:
        return RC_BITBLT;
      default:
        return 0;
    }
  }

  TEXTMETRIC Metrics(const Font& font) const override {
    const LOGFONT& logFont = font.GetLogFont();
    const int em = EmFor(logFont.lfHeight);
    // For lfHeight -40 the em is 40 and the cell 50, giving descent 10, ascent 40 and internal
    // leading 10.
    const int cell = logFont.lfHeight > 0 ? logFont.lfHeight : em + em / 4;
    TEXTMETRIC tm;
    tm.tmHeight = cell;
    tm.tmDescent = cell / 5;
    // Taken by subtraction so that ascent and descent add up to the height despite truncation: a
    // cell of 13 splits into 11 and 2.
    tm.tmAscent = cell - tm.tmDescent;
    tm.tmInternalLeading = cell - em;
    tm.tmAveCharWidth = CharWidth(font);
    tm.tmMaxCharWidth = tm.tmAveCharWidth;
    tm.tmWeight = logFont.lfWeight <= 0 ? FW_NORMAL : logFont.lfWeight;
    tm.tmItalic = logFont.lfItalic;
    tm.tmUnderlined = logFont.lfUnderline;
    tm.tmStruckOut = logFont.lfStrikeOut;
    // Keeps the family bits and drops the pitch bits; a clear low pitch bit denotes fixed pitch in
    // a TEXTMETRIC, which matches the equal character widths.
    tm.tmPitchAndFamily = static_cast<std::uint8_t>(logFont.lfPitchAndFamily & 0xF0);
    tm.tmCharSet = logFont.lfCharSet;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = caps_.logPixels;
    return tm;
  }

  int TextWidth(const Font& font, const std::string& text) const override {
    return CharacterCount(text) * CharWidth(font);
  }

  void Line(const DrawState& /*state*/, POINT from, POINT to) override {
    PrintRecord record{PrintRecord::Kind::Line};
    record.x = from.x;
    record.y = from.y;
    // Holds the two end points as given, not a normalized rectangle: right may be less than left
    // for a line drawn leftwards.
    record.rect = RECT{from.x, from.y, to.x, to.y};
    surface_.Record(std::move(record));
  }

  void Rectangle(const DrawState& /*state*/, const RECT& rect) override {
    PrintRecord record{PrintRecord::Kind::Rectangle};
    record.rect = rect;
    surface_.Record(std::move(record));
  }

  void RoundRect(const DrawState& state, const RECT& rect, int, int) override {
    Rectangle(state, rect);
  }

  void FillRect(const RECT& rect, const Brush& brush) override {
    PrintRecord record{PrintRecord::Kind::FillRect};
    record.rect = rect;
    record.color = brush.Color();
    surface_.Record(std::move(record));
  }

  void FrameRect(const RECT& rect, const Brush& brush) override {
    PrintRecord record{PrintRecord::Kind::FrameRect};
    record.rect = rect;
    record.color = brush.Color();
    surface_.Record(std::move(record));
  }

  void Text(const DrawState& state, const PlacedText& text) override {
    PrintRecord record{PrintRecord::Kind::Text};
    record.text = text.text;
    record.x = text.reference.x;
    record.y = text.reference.y;
    record.align = text.align;
    // Without a selected font the record keeps its zeroed LOGFONT.
    if (state.font) record.font = state.font->GetLogFont();
    record.color = state.textColor;
    surface_.Record(std::move(record));
  }

  bool BitBlt(const DrawState& /*state*/, const RECT& dest, const DcBackend*, POINT,
              DWORD) override {
    PrintRecord record{PrintRecord::Kind::BitBlt};
    record.rect = dest;
    surface_.Record(std::move(record));
    return true;
  }

 private:
  static int CharWidth(const Font& font) {
    // The lower bound keeps tiny fonts measurable: an em of 1 would otherwise halve to 0 and every
    // text would have no width.
    return std::max(1, EmFor(font.GetLogFont().lfHeight) / 2);
  }

  RecordingPrinterSurface& surface_;
  RecordingCaps caps_;
};

}  // namespace

// dc_ is the first member, so the backend receives the surface before records_ and the job flags
// exist; its constructor may only store the reference.
RecordingPrinterSurface::RecordingPrinterSurface(RecordingCaps caps)
    : dc_(std::make_unique<DeviceContext>(std::make_unique<RecordingBackend>(*this, caps))) {}

RecordingPrinterSurface::~RecordingPrinterSurface() = default;

// The page is the one in progress: after two ended pages a call lands on page 3. A discarded flag
// already set by the caller is kept. Since the state is read at this moment, callers must record
// before or after changing a flag deliberately.
void RecordingPrinterSurface::Record(PrintRecord record) {
  record.page = started_ ? pagesEnded_ + 1 : 0;
  record.discarded = record.discarded || !started_ || aborted_ || finished_;
  records_.push_back(std::move(record));
}

int RecordingPrinterSurface::SetAbortProc(AbortProc proc) {
  abortProc_ = std::move(proc);
  Record(PrintRecord{PrintRecord::Kind::SetAbortProc});
  // Setting the procedure is valid before the job starts.
  records_.back().discarded = aborted_;
  return 1;
}

int RecordingPrinterSurface::StartDoc(const std::string& documentName) {
  // An armed failure is used up only by a call that could have started the job, so a retry after
  // it can succeed.
  const bool refused = startDocFailure_.has_value() && !started_ && !aborted_;
  if (refused) {
    errorText_ = *startDocFailure_;
    startDocFailure_.reset();
  }
  const bool valid = !started_ && !aborted_ && !refused;
  // Set before recording, so that the StartDoc record falls on page 1 and is not discarded.
  if (valid) started_ = true;
  PrintRecord record{PrintRecord::Kind::StartDoc};
  record.text = documentName;
  // Needed for a second StartDoc in a running job, which Record alone would count as effective.
  record.discarded = !valid;
  Record(std::move(record));
  if (aborted_) return SP_APPABORT;
  return valid ? 1 : SP_ERROR;
}

int RecordingPrinterSurface::StartPage() {
  Record(PrintRecord{PrintRecord::Kind::StartPage});
  if (aborted_) return SP_APPABORT;
  return started_ && !finished_ ? 1 : SP_ERROR;
}

int RecordingPrinterSurface::EndPage() {
  // Recorded before the abort procedure is asked and the count rises, so the record carries the
  // number of the page it ends. A false answer leaves that page uncounted.
  Record(PrintRecord{PrintRecord::Kind::EndPage});
  if (aborted_) return SP_APPABORT;
  if (!started_ || finished_) return SP_ERROR;
  if (!QueryAbort()) return SP_APPABORT;
  ++pagesEnded_;
  return 1;
}

bool RecordingPrinterSurface::QueryAbort() {
  if (aborted_) return false;
  if (!abortProc_ || !started_ || finished_) return true;
  const bool goOn = abortProc_(*dc_, 0);
  PrintRecord call{PrintRecord::Kind::AbortProcCall};
  call.answer = goOn;
  // Recorded before aborted_ is set; otherwise the very call that cancels the job would be marked
  // discarded.
  Record(std::move(call));
  if (!goOn) aborted_ = true;
  return goOn;
}

int RecordingPrinterSurface::EndDoc() {
  // Recorded while the job is still open, so a valid EndDoc is not discarded. The page count stays
  // as it is: drawing after the last EndPage is not counted as a printed page.
  Record(PrintRecord{PrintRecord::Kind::EndDoc});
  if (aborted_) return SP_APPABORT;
  if (!started_ || finished_) return SP_ERROR;
  finished_ = true;
  return 1;
}

int RecordingPrinterSurface::AbortDoc() {
  Record(PrintRecord{PrintRecord::Kind::AbortDoc});
  if (aborted_) return SP_APPABORT;
  aborted_ = true;
  return 1;
}

// Returns copies in drawing order. Texts drawn before an abort remain included, even on the
// unfinished page, because an abort does not alter earlier records.
std::vector<PrintRecord> RecordingPrinterSurface::Texts(int page) const {
  std::vector<PrintRecord> texts;
  for (const PrintRecord& record : records_) {
    if (record.kind == PrintRecord::Kind::Text && !record.discarded &&
        (page == 0 || record.page == page)) {
      texts.push_back(record);
    }
  }
  return texts;
}

}  // namespace mox::platform
