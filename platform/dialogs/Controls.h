// The standard controls of dialogs, made from a class name and style bits as dialog
// templates give them: buttons (push, default push, check box, auto check box, 3-state,
// radio, auto radio, group box), single-line edits (ES_UPPERCASE, ES_READONLY,
// ES_AUTOHSCROLL, a text limit) and statics (left, centred and right texts, SS_ICON with an
// icon resource). Each tells its parent what happens with WM_COMMAND (notification code and
// id), as the platform's controls do: BN_CLICKED, EN_CHANGE, EN_SETFOCUS, EN_KILLFOCUS.
// Callers: Dialog (template items), the page machinery (CreateControlWindow), the program's
// dialogs (through GetDlgItem and the dialog item functions).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/Control.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QLabel;

namespace mox::platform {

class ButtonControl : public Control {
 public:
  UINT ButtonType() const;
  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  int GetCheck() const;
  void SetCheck(int state);
  // Presses the button as a click does (state change of automatic buttons, BN_CLICKED).
  void Click();
  bool IsPushButton() const;

 protected:
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::string ControlText() const override;
  void SetControlText(const std::string& text) override;
  UINT ColourMessage() const override;
  bool FillsBackground() const override;

 private:
  void OnClicked();
  // An automatic radio button clears the other radio buttons of its group.
  void ClearGroupSiblings();
  QAbstractButton* button_ = nullptr;
  std::string text_;
};

class EditTextRules;

class EditControl : public Control {
 public:
  // Limit in bytes of the text (UTF-8); typing past it is refused with a beep. 0 gives the
  // largest limit. The program's own WM_SETTEXT is not limited.
  void LimitText(int limit);
  int GetLimitText() const;
  bool IsReadOnly() const;

  QLineEdit* LineEdit() const { return edit_; }

 protected:
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::string ControlText() const override;
  void SetControlText(const std::string& text) override;
  UINT ColourMessage() const override;

 private:
  QLineEdit* edit_ = nullptr;
  EditTextRules* rules_ = nullptr;  // owned by the widget
  // The text as the program last set it, and as the edit shows it (UTF-8).
  struct SetText {
    std::string bytes;
    std::string shown;
  };
  std::optional<SetText> setText_;
};

class StaticControl : public Control {
 public:
  // SS_ICON: the icon resource shown (ordinal), when it was found.
  std::optional<std::uint16_t> IconOrdinal() const { return iconOrdinal_; }
  void SetIconOrdinal(std::uint16_t ordinal);

 protected:
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::string ControlText() const override { return text_; }
  void SetControlText(const std::string& text) override;
  UINT ColourMessage() const override;

 private:
  QLabel* label_ = nullptr;
  std::string text_;
  std::optional<std::uint16_t> iconOrdinal_;
};

// A combo box: an edit field with a list to choose from (CBS_DROPDOWN and CBS_SIMPLE), or a
// list alone (CBS_DROPDOWNLIST). The list's strings are the program's bytes; a string chosen
// from the list is the field's text byte for byte. In the field, Up and Down choose the
// previous and next string, Alt+Down and F4 open the list. Tells its parent CBN_SELCHANGE
// and CBN_EDITCHANGE.
class ComboBoxControl : public Control {
 public:
  // Returns the new string's index (in sorted place under CBS_SORT).
  int AddString(const std::string& text);
  int GetCount() const;
  // CB_ERR when none.
  int GetCurSel() const;
  // Chooses index (-1: none, the field keeps its text); CB_ERR for a bad index.
  int SetCurSel(int index);
  std::string GetLBText(int index) const;

 protected:
  QWidget* CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::string ControlText() const override;
  void SetControlText(const std::string& text) override;
  UINT ColourMessage() const override { return WM_CTLCOLOREDIT; }

 private:
  void Choose(int index, bool notify);
  void InsertAt(int index, const std::string& text);
  QComboBox* combo_ = nullptr;
  QLineEdit* field_ = nullptr;  // null for CBS_DROPDOWNLIST
  std::vector<std::string> strings_;
  int chosen_ = -1;  // the string chosen, until the field is typed into or set
  // The text put into the field (set or chosen), and as the field shows it.
  std::string fieldBytes_;
  std::string fieldShown_;
};

// Creates a control of a predefined class ("BUTTON", "EDIT", "STATIC", "LISTBOX", any
// case) with its window text, style, rectangle (pixels, parent client coordinates), parent
// and id. An SS_ICON static takes its icon from iconOrdinal, or from a text "#n". The control
// owns itself (deleted with its window). Null for an unknown class or a failed creation.
Window* CreateControlWindow(std::uint32_t exStyle, const std::string& className,
                            const std::string& text, std::uint32_t style, const RECT& rect,
                            Window* parent, int id,
                            std::optional<std::uint16_t> iconOrdinal = std::nullopt);

}  // namespace mox::platform
