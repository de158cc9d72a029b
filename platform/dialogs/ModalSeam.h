// The modal seam: the one place through which every modal run passes — message boxes, the
// common dialogs (Open, Save As, Print, font chooser) and the program's own modal dialogs.
// In the program the seam runs the real modal loop. A test installs a script (a function)
// that is given a description of each modal and answers it: the button pressed, the file
// name typed, the printer surface chosen, the font picked, the item of a context menu, or,
// for a dialog, whatever it does to the running dialog (type into its edits, press its
// buttons) before it ends it.
// Callers: MessageBox, the common dialogs and Dialog::DoModal; tests through
// ScopedModalScript. Relies on Qt only to tell whether a human can answer at all.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/ControlMessages.h"
#include "platform/graphics/GdiTypes.h"

namespace mox::platform {

class Dialog;
class PrinterSurface;
class Window;

struct ModalAnswer;

enum class ModalKind { MessageBox, Open, SaveAs, Print, ChooseFont, Dialog, ContextMenu };

// An item of a context menu: a command (0 for a separator), its text, whether it can be chosen.
struct MenuChoice {
  UINT command = 0;
  std::string text;
  bool enabled = true;
};

// What is about to run modally. Only the fields of the request's kind are filled.
struct ModalRequest {
  ModalKind kind = ModalKind::MessageBox;
  Window* owner = nullptr;
  // Message box: its caption and text. Open and Save As: caption is the dialog title, and text
  // says why the previous answer was refused (empty on the first asking).
  std::string caption;
  std::string text;
  // The MB_*, OFN_*, PD_* or CF_* flags the caller passed.
  std::uint32_t flags = 0;
  // Open and Save As: the name the field starts with, the folder the dialog starts in (empty:
  // its own choice), and the extension added to a bare name.
  std::string fileName;
  std::string initialDir;
  std::string defaultExtension;
  // Font chooser: a working copy of the font; a script answering IDOK edits it in place and
  // the caller's record receives it, a cancel leaves the caller's record untouched.
  LOGFONT* font = nullptr;
  // Dialog: the program's dialog, with its controls built and OnInitDialog run.
  Dialog* dialog = nullptr;
  // Context menu: its items; a script answers with the command chosen in result (0: none).
  std::vector<MenuChoice> menu;
  // The real modal run, for a script that lets it happen (after queueing what is to happen
  // meanwhile); its answer is the modal's.
  std::function<ModalAnswer()> runReal;
};

// How the modal ended.
struct ModalAnswer {
  // The button pressed (IDOK, IDCANCEL, IDYES, ...) or the dialog's result. For the common
  // dialogs IDOK means confirmed, anything else cancelled.
  int result = IDCANCEL;
  // Open and Save As: the name as typed into the dialog (the platform then completes and
  // checks it like the real dialog does).
  std::string fileName;
  // Print: the surface the chosen printer (or file) prints on.
  std::unique_ptr<PrinterSurface> printer;

  ModalAnswer();
  ModalAnswer(int result);
  ModalAnswer(ModalAnswer&&) noexcept;
  ModalAnswer& operator=(ModalAnswer&&) noexcept;
  ~ModalAnswer();
};

using ModalScript = std::function<ModalAnswer(const ModalRequest&)>;

class ModalSeam {
 public:
  // Runs one modal. With a script installed the script answers; otherwise realRun runs the
  // real modal loop. Where nobody can answer (the headless "offscreen" or "minimal"
  // platform) and no script is installed, the modal is not run at all: it is answered with
  // IDCANCEL (IDOK for a message box with only an OK button) and counted as unanswered, so
  // a test never waits for a human.
  static ModalAnswer Run(const ModalRequest& request, const std::function<ModalAnswer()>& realRun);

  static bool IsScripted();
  // Modals that nobody answered since the start (see Run).
  static int UnansweredCount();

 private:
  friend class ScopedModalScript;
  static ModalScript Exchange(ModalScript script);
};

// Installs a script for the lifetime of the object and restores the previous one after.
class ScopedModalScript {
 public:
  explicit ScopedModalScript(ModalScript script);
  ~ScopedModalScript();
  ScopedModalScript(const ScopedModalScript&) = delete;
  ScopedModalScript& operator=(const ScopedModalScript&) = delete;

 private:
  ModalScript previous_;
};

}  // namespace mox::platform
