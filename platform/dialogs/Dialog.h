// Dialogs built from dialog templates: modal (DoModal, run through the modal seam) and
// modeless (Create), from a template named by number or text in the program's resources,
// from a parsed template, or from raw template bytes. The template's dialog units are
// scaled by the dialog font's base units (MapDialogRect); its items become controls made
// from their class names and styles, each given the dialog font. The dialog manager's
// keyboard rules hold for modal and modeless dialogs alike: Tab and Shift+Tab move the focus
// among the WS_TABSTOP controls, Enter presses the focused push button or else the default
// button, Escape sends IDCANCEL, Alt and a control's '&' letter goes to that control. OnInitDialog
// runs once the controls exist; a nonzero result puts the focus on the first tab-stop control. IDOK
// and IDCANCEL call OnOK and OnCancel, which end the dialog with that result. Callers: every dialog
// of the program (PathDialog, the file type report, About, the tabbed preferences dialog, the print
// run's ABORT_PRINT dialog) and the page machinery.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/resources/ResourceTypes.h"
#include "platform/windowing/Window.h"

class QEventLoop;

namespace mox::platform {

class Font;

// A message taken from the queue for a dialog to look at (IsDialogMessage).
struct DialogMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class Dialog : public Window {
 public:
  // A template of the program's resources, by number or name.
  explicit Dialog(const ResourceId& templateId, Window* parent = nullptr);
  // A template already parsed (or built by a test).
  explicit Dialog(DialogTemplate dialogTemplate, Window* parent = nullptr);
  ~Dialog() override;

  // A standard dialog template as stored in a resource; std::nullopt when it is damaged.
  static std::optional<DialogTemplate> TemplateFromRaw(std::span<const std::uint8_t> raw);

  // Runs the dialog modally (owner disabled meanwhile) and returns the result it ended
  // with; -1 when it could not be created. The run ends with IDCANCEL when a quit request
  // comes (which stays queued for the loops outside) or when the dialog's window is
  // destroyed, as its owner's destruction does.
  int DoModal();
  // Creates the dialog modeless; it shows when its template has WS_VISIBLE.
  using Window::Create;
  bool Create(Window* parent = nullptr);
  bool Create(const ResourceId& templateId, Window* parent = nullptr);
  // Ends a modal run with result (a modeless dialog is hidden).
  void EndDialog(int result);
  bool HasEnded() const { return ended_; }
  int Result() const { return result_; }

  // ---- dialog units and font ----
  DialogBaseUnits BaseUnits() const { return units_; }
  void MapDialogRect(RECT* rect) const;
  const DialogTemplate& Template() const { return template_; }

  // ---- items ----
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void SetDlgItemText(int id, const std::string& text);
  // The item's text, cut to maxCount - 1 bytes as a buffer of maxCount bytes holds it (a
  // UTF-8 character that would be split is left out whole).
  std::string GetDlgItemText(int id, std::size_t maxCount = std::string::npos) const;
  void CheckDlgButton(int id, int check);
  int IsDlgButtonChecked(int id) const;
  // Checks check and clears every other button with an id from first to last.
  void CheckRadioButton(int first, int last, int check);
  // The next (or previous) visible, enabled WS_TABSTOP control after control, wrapping;
  // from the start (or end) for null.
  Window* GetNextDlgTabItem(Window* control, bool previous = false) const;
  int GetDefID() const;
  void SetDefID(int id);

  // ---- keyboard ----
  // Takes a message meant for this dialog or one of its controls: the navigation keys are
  // handled as the dialog manager does, anything else is dispatched to its window. False
  // for a message of another window.
  bool IsDialogMessage(const DialogMessage& message);
  // Keys from the keyboard for any window inside the dialog come here first: WM_KEYDOWN
  // goes to HandleNavigationKey (unless the window's WM_GETDLGCODE asks for the key) and
  // WM_SYSCHAR to HandleMnemonic (a letter no control has beeps and is used up).
  bool PreTranslateMessage(Window* target, UINT message, WPARAM wParam, LPARAM lParam) override;
  // The next (or previous) control of control's group, wrapping: the group runs from the
  // control with WS_GROUP at or before it to the next control with WS_GROUP; hidden, disabled
  // and static controls are passed over. control itself when the group holds no other.
  Window* GetNextDlgGroupItem(Window* control, bool previous = false) const;
  // The dialog manager's handling of a key pressed in a control of the dialog (or in the
  // dialog): true when the key was Tab, Shift+Tab, Enter, Escape or an arrow (which moves to
  // the next or previous control of the group and chooses an automatic radio button it
  // reaches) and has been handled.
  bool HandleNavigationKey(Window* from, int virtualKey);
  // Alt and a letter marked with '&' in a control's text: a button is clicked (and a check
  // box or radio button takes the focus); a static text or group box gives the focus to
  // the next tab-stop control after it. False when no control has that mnemonic.
  bool HandleMnemonic(int character);

 protected:
  DECLARE_MESSAGE_MAP()

  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnReleasingWidgets() override;

 private:
  bool Build(Window* owner, bool modal);
  void OnOKCommand();
  void OnCancelCommand();
  LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);
  void PressButton(int id);
  void ApplyColours();

  DialogTemplate template_;
  bool templateFound_ = true;
  Window* owner_ = nullptr;
  std::unique_ptr<Font> templateFont_;
  DialogBaseUnits units_;
  int defId_ = IDOK;
  bool ended_ = false;
  int result_ = 0;
  QEventLoop* loop_ = nullptr;
};

// Visits every descendant of parent (children, then their children), depth first; the
// visit returns false to stop. False when it was stopped.
bool EnumChildWindows(Window* parent, const std::function<bool(Window*)>& visit);

// MapDialogRect for any window: a Dialog's own units, otherwise those of the window's font
// (WM_GETFONT), or of the system font when it has none.
bool MapDialogRect(Window* window, RECT* rect);

}  // namespace mox::platform
