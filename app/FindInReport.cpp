// Find in the active report; see FindInReport.h.
#include "app/FindInReport.h"

#include <algorithm>
#include <memory>

#include "app/BackgroundWork.h"
#include "app/InterfaceLock.h"
#include "app/MainFrame.h"
#include "app/ReportFileReading.h"
#include "app/ReportListBox.h"
#include "app/ReportWindow.h"
#include "app/SharedState.h"
#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/MessageBox.h"
#include "scan/model/ReportLines.h"
#include "scan/model/TextHelpers.h"

namespace mox {

using namespace platform;

namespace {

// How many rows are read between two looks at the stop request.
constexpr std::size_t kRowsBetweenStops = 4096;

// Bytes outside A to Z, including those of UTF-8 sequences, come back unchanged, and the locale
// plays no part.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// FindRow turns away an empty text before any path is tested here.
bool Holds(std::string_view path, const FindRequest& request) {
  if (request.matchCase) return path.find(request.text) != std::string_view::npos;
  return std::search(path.begin(), path.end(), request.text.begin(), request.text.end(),
                     [](char a, char b) { return LowerAscii(a) == LowerAscii(b); }) != path.end();
}

}  // namespace

// Only a reference is kept, so the request must outlive the dialog; it is written in OnOK alone,
// and a cancelled dialog leaves it as it was.
FindDialog::FindDialog(Window* owner, FindRequest& request)
    : Dialog3D(kTemplateId, owner), request_(request) {}

bool FindDialog::OnInitDialog() {
  SetDlgItemText(IDC_FIND_TEXT, request_.text);
  CheckDlgButton(IDC_FIND_MATCH_CASE, request_.matchCase ? 1 : 0);
  Dialog3D::OnInitDialog();
  // The text sought last, selected: typing replaces it.
  if (Window* text = GetDlgItem(IDC_FIND_TEXT)) {
    text->SetFocus();
    text->SendMessage(EM_SETSEL, 0, -1);
  }
  // By the dialog convention, false says that the focus has already been set, so the default
  // control does not take it.
  return false;
}

void FindDialog::OnOK() {
  request_.text = GetDlgItemText(IDC_FIND_TEXT, kTextBufferSize);
  request_.matchCase = IsDlgButtonChecked(IDC_FIND_MATCH_CASE) != 0;
  EndDialog(IDOK);
}

// Each row is tested once, the starting one last: with 5 rows and from 3 the order is 4, 0, 1, 2,
// 3, so a lone match on the selected row is found again. No result can mean either no match or a
// stop.
std::optional<std::size_t> FindRow(const Report& report, const FindRequest& request,
                                   std::size_t from, const std::function<bool()>& stop) {
  ReportLines lines(report);
  const std::size_t count = lines.Size();
  if (count == 0 || request.text.empty()) return std::nullopt;
  const std::size_t first = from + 1 < count ? from + 1 : 0;
  for (std::size_t step = 0; step < count; ++step) {
    if (stop && step % kRowsBetweenStops == 0 && stop()) return std::nullopt;
    const std::size_t row = (first + step) % count;
    if (Holds(lines.PathOf(row), request)) return row;
  }
  return std::nullopt;
}

// RunFind calls back here only with a text that is not empty, so the two cannot call each other
// endlessly.
void RunFindNext(MainFrame* frame, FindRequest& request) {
  if (request.text.empty()) return RunFind(frame, request);
  ReportWindow* window = frame->ReportWindowOrRefuse();
  if (window == nullptr || window->reportList == nullptr) return;
  const HWND handle = window->Handle();
  const int selected = window->reportList->GetCurSel();
  // Without a selection, the largest value wraps to 0 when FindRow adds one, and the search starts
  // at the first row.
  const std::size_t from = selected < 0 ? ~std::size_t{0} : static_cast<std::size_t>(selected);
  // Shared with the task, which reads the report while nothing changes it (the lock).
  struct Outcome {
    std::optional<std::size_t> row;
  };
  const auto outcome = std::make_shared<Outcome>();
  const HWND driveList = DriveListHandle();
  LockInterface(driveList);
  // The task gets its own copy of the request and shares the outcome, so neither depends on this
  // function's variables.
  BackgroundTask search(
      [outcome, report = window->SharedReport(), request, from](const std::stop_token& stop) {
        outcome->row = FindRow(*report, request, from, [&stop] { return stop.stop_requested(); });
      });
  // Messages are handled during the wait, so the report window may be closed meanwhile; the saved
  // handle is tested because the window pointer may no longer be valid.
  const BackgroundEnd end = search.PumpUntilDone([handle] { return !IsWindow(handle); });
  // When the program is quitting, nothing more is touched, not even the lock.
  if (end == BackgroundEnd::Quit) return;
  UnlockInterface(driveList);
  // The window pointer is used again only after a search that ran to its end.
  if (end != BackgroundEnd::Done) return;
  if (outcome->row) {
    window->reportList->SetCurSel(static_cast<int>(*outcome->row));
    window->reportList->SetFocus();
    return;
  }
  platform::MessageBox(frame, FormatResString(IDS_CANNOT_FIND, {EscapeControlBytes(request.text)}),
                       std::string("MoxTALLY"), MB_OK | MB_ICONASTERISK);
}

// The dialog edits a copy, so cancelling or accepting an empty text keeps the last request for
// Find Next. The report window is checked first, so no text is asked for in vain.
void RunFind(MainFrame* frame, FindRequest& request) {
  if (frame->ReportWindowOrRefuse() == nullptr) return;
  FindRequest asked = request;
  FindDialog dialog(frame, asked);
  if (dialog.DoModal() != IDOK || asked.text.empty()) return;
  request = asked;
  RunFindNext(frame, request);
}

}  // namespace mox
