// Find in the active report: Options > Find... (Ctrl+Shift+F) asks for a text in the Find
// dialog and seeks it in the report's paths, as the lines show them, from the line after the
// selected one on and then from the top, ASCII letter case ignored unless Match Case is
// ticked; Find Next (F3) seeks the same text again (or asks for one first). The list selects
// the line found and scrolls to it; "Cannot find TEXT." says that no path holds it. A report
// of any size is searched by a background task while the windows stay live, the interface
// locked meanwhile. Refused with "You must activate a report window first." without a
// report window.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "resources/resource.h"
#include "settings/Dialog3D.h"

namespace mox {

class MainFrame;
class Report;

// What is sought.
struct FindRequest {
  std::string text;
  bool matchCase = false;
};

// The dialog of Find...: its text and Match Case, which OK (Find Next) takes.
class FindDialog : public Dialog3D {
 public:
  static constexpr int kTemplateId = IDD_FIND;
  static constexpr std::size_t kTextBufferSize = 256;

  FindDialog(platform::Window* owner, FindRequest& request);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  FindRequest& request_;
};

// The first row, after row from (and then from the top round to it), whose path holds the
// text; from past the end starts at the top. Stops early, with nothing, once stop is asked.
std::optional<std::size_t> FindRow(const Report& report, const FindRequest& request,
                                   std::size_t from, const std::function<bool()>& stop = {});

// The commands: Find... asks for the text (kept in request for Find Next), Find Next seeks it.
void RunFind(MainFrame* frame, FindRequest& request);
void RunFindNext(MainFrame* frame, FindRequest& request);

}  // namespace mox
