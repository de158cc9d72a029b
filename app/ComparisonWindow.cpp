// The comparison window: creation, its system menu item, the switch between own bytes and
// subtree totals, and layout.
#include "app/ComparisonWindow.h"

#include <new>

#include "app/ChildListLayout.h"
#include "app/ComparisonListBox.h"
#include "app/FreedMemory.h"
#include "app/MainFrame.h"
#include "app/ReportFileReading.h"
#include "app/SharedState.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/windowing/Menu.h"
#include "resources/resource.h"
#include "widgets/ChildFrame.h"

namespace mox {

using namespace platform;

namespace {
// As a report window: child, visible, caption, system menu, sizing frame, minimise and
// maximise box; its list with both scroll bars, owner-drawn, not sorted.
constexpr std::uint32_t kComparisonWindowStyle = 0x50CF0000;
constexpr std::uint32_t kListStyle = 0x50B000E1;
// How often the timer looks whether the other comparison is made.
constexpr UINT kWorkerTimer = 1;
constexpr UINT kWorkerTimerMs = 10;
}  // namespace

BEGIN_MESSAGE_MAP(ComparisonWindow, MdiChildWindow)
MapMessage(WM_SIZE, &ComparisonWindow::OnSize),
    MapMessage(WM_SYSCOMMAND, &ComparisonWindow::OnSystemCommand),
    MapMessage(WM_TIMER, &ComparisonWindow::OnTimer),
    MapMessage(WM_PAINT, &ComparisonWindow::OnFrameMessage),
    MapMessage(WM_NCPAINT, &ComparisonWindow::OnFrameMessage),
    MapMessage(WM_SETFOCUS, &ComparisonWindow::OnFrameMessage),
    MapMessage(WM_KILLFOCUS, &ComparisonWindow::OnFrameMessage),
    MapMessage(WM_ACTIVATE, &ComparisonWindow::OnFrameMessage),
    END_MESSAGE_MAP()

        ComparisonWindow::ComparisonWindow(const Settings& settings,
                                           const std::string& olderFileName,
                                           std::shared_ptr<const ReportModel> older,
                                           std::shared_ptr<const ReportModel> newer,
                                           ReportComparison ownBytes, MdiFrameWindow* frame)
    : olderFileName_(olderFileName), older_(std::move(older)), newer_(std::move(newer)) {
  // ownBytes is moved from here, so the lines are made from the stored comparison, not from the
  // parameter.
  comparisons_[kOwnBytes] = std::make_unique<ReportComparison>(std::move(ownBytes));
  lines_ = std::make_unique<ComparisonLines>(*comparisons_[kOwnBytes]);
  reportFont.CreateFontIndirect(settings.ReportFont);

  if (Create(nullptr, Title().c_str(), kComparisonWindowStyle, MdiChildWindow::DefaultRect(),
             frame)) {
    ShowWindow(SW_SHOW);
  } else {
    MessageBeep();
  }
  // Measured in reportFont, which must have been created by now; the list gets this height before
  // its own creation.
  itemHeight = ListItemHeight(reportFont);
  if (Menu* menu = GetSystemMenu()) {
    menu->AppendMenu(MF_SEPARATOR, 0, "");
    menu->AppendMenu(MF_STRING, ID_VIEW_SUBTREE_TOTALS, LoadResString(IDS_SUBTREE_TOTALS_ITEM));
  }

  comparisonList = new ComparisonListBox(*this);
  comparisonList->SetAutoDelete(true);
  comparisonList->itemHeight = itemHeight;
  // On failure the pointer goes back to null, which Show and the layout test before they use the
  // list, and layoutReady stays false.
  if (!comparisonList->Create("LISTBOX", "", kListStyle, GetClientRect(), this, kListId)) {
    delete comparisonList;
    comparisonList = nullptr;
    return;
  }
  // The lines are not drawn in this font: DrawItem selects the window's reportFont itself.
  comparisonList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&g_fixedFont), 1);
  comparisonList->SetItemSource(&source_);
  // Set last: a size message that arrives while the window is still being built leaves the list
  // alone.
  layoutReady = true;
}

// After this body the members go in reverse order of declaration: switching_ first, whose
// destructor asks the task to stop and waits up to two seconds, then lines_, the comparisons, and
// at last the models that the comparisons' names point into. Keep that order of declaration.
ComparisonWindow::~ComparisonWindow() {
  // The two reports and their comparisons go with the window (unless a task still holds them).
  ReturnFreedMemorySoon();
}

// Follows shown_, not wanted_, so the title stays as it is while the other comparison is still
// being made.
std::string ComparisonWindow::Title() const {
  std::string title = FormatResString(IDS_COMPARISON_TITLE, {ShownFileName(olderFileName_)});
  if (shown_ == kSubtree) title += LoadResString(IDS_SUBTREE_TITLE_SUFFIX);
  return title;
}

// Goes through the window to lines_ at each call, so the source stays valid when Show replaces the
// lines.
int ComparisonWindow::LineSource::ItemCount() const {
  return static_cast<int>(window_.lines_->Size());
}

std::string ComparisonWindow::LineSource::ItemText(int index) const {
  // The sign is tested before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<std::size_t>(index) >= window_.lines_->Size()) return {};
  std::string text;
  window_.lines_->AppendText(static_cast<std::size_t>(index), text);
  text.pop_back();  // the LF
  return text;
}

// wanted_ is what the user asked for last, shown_ what the list displays. Asked twice while the
// task runs, wanted_ goes 0, 1, 0: the second call finds comparison 0 made, and Show returns at
// once because it is already shown. The task runs on, and OnTimer keeps its result without showing
// it.
void ComparisonWindow::ToggleSubtreeTotals() {
  wanted_ = wanted_ == kOwnBytes ? kSubtree : kOwnBytes;
  if (comparisons_[wanted_]) return Show(wanted_);
  if (switching_) return;  // on its way: shown when made, if still wanted
  // A new Made for each run. The task captures shared pointers and a copy of the options, not
  // this, so it may outlive the window.
  made_ = std::make_shared<Made>();
  CompareOptions options;
  options.subtree = wanted_ == kSubtree;
  switching_ = std::make_unique<BackgroundTask>(
      [made = made_, older = older_, newer = newer_, options](const std::stop_token& stop) {
        // An exception that left the thread's function would end the program, so running out of
        // memory is handed back as a flag for OnTimer to report.
        try {
          made->comparison = std::make_unique<ReportComparison>(
              CompareReports(*older, *newer, options, [&stop] { return stop.stop_requested(); }));
        } catch (const std::bad_alloc&) {
          made->comparison.reset();
          made->outOfMemory = true;
        }
      });
  SetTimer(kWorkerTimer, kWorkerTimerMs);
}

LRESULT ComparisonWindow::OnTimer(WPARAM id, LPARAM) {
  // Done takes the mutex under which the thread sets its flag after the work, so once it returns
  // true made_ can be read here without a lock of its own.
  if (id != kWorkerTimer || !switching_ || !switching_->Done()) return 0;
  KillTimer(kWorkerTimer);
  switching_.reset();
  // The result is for the comparison not shown: shown_ cannot have changed meanwhile, as Show is
  // only called for one that exists.
  const int made = shown_ == kOwnBytes ? kSubtree : kOwnBytes;
  if (made_->outOfMemory) {
    // The request is taken back, so the next toggle asks for the missing comparison again and
    // starts a new task.
    wanted_ = shown_;
    platform::MessageBox(g_mainFrame, OutOfMemoryText(olderFileName_), std::string("MoxTALLY"),
                         MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  comparisons_[made] = std::move(made_->comparison);
  // If the user has changed their mind, the result is only stored, and the next toggle shows it at
  // once.
  if (wanted_ == made) Show(made);
  return 0;
}

void ComparisonWindow::Show(int which) {
  if (which == shown_ && lines_) return;
  shown_ = which;
  // Made after shown_ is set and before the list is told, since the list reads its count, texts
  // and column widths from lines_.
  lines_ = std::make_unique<ComparisonLines>(*comparisons_[shown_]);
  SetWindowText(Title());
  if (Menu* menu = GetSystemMenu())
    menu->CheckMenuItem(ID_VIEW_SUBTREE_TOTALS,
                        MF_BYCOMMAND | (shown_ == kSubtree ? MF_CHECKED : MF_UNCHECKED));
  if (comparisonList == nullptr) return;
  comparisonList->LinesChanged();
  comparisonList->ItemsChanged();
  comparisonList->Invalidate(false);
}

LRESULT ComparisonWindow::OnSystemCommand(WPARAM command, LPARAM) {
  // Windows uses the low four bits of a system command itself, so they are masked off: 0x1237
  // becomes 0x1230. The item's identifier must therefore have those bits zero to match. Other
  // commands, such as moving or closing, go to Default.
  if ((command & 0xFFF0) == ID_VIEW_SUBTREE_TOTALS) {
    ToggleSubtreeTotals();
    return 0;
  }
  return Default();
}

LRESULT ComparisonWindow::OnFrameMessage(WPARAM, LPARAM) {
  return DrawChildFrame(*this);
}

LRESULT ComparisonWindow::OnSize(WPARAM, LPARAM) {
  FitListToClientArea(*this, comparisonList, layoutReady);
  return Default();
}

}  // namespace mox
