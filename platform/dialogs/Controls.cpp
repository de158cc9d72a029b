// Buttons, edits and statics on QPushButton / QCheckBox / QRadioButton / QGroupBox,
// QLineEdit and QLabel, and the factory that makes controls from a class name.
#include "platform/dialogs/Controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/OwnerDrawListBox.h"
#include "platform/dialogs/SingleDelivery.h"
#include "platform/graphics/IconImage.h"
#include "platform/resources/ResourceFile.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/KeyboardHook.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {

QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
std::string FromQt(const QString& text) {
  return text.toUtf8().toStdString();
}

// A static's text as it shows: "&&" is one ampersand and "&x" an underlined x, the letter
// that gives the focus to the control after it. Rich text for the underline, keeping spaces
// and line breaks as they are.
QString WithMnemonicUnderlined(const std::string& text) {
  QString shown;
  bool underlined = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && !underlined) {
        // The whole character after the mark, however many bytes it takes.
        std::size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        shown += "<u>" + ToQt(text.substr(i, end - i)).toHtmlEscaped() + "</u>";
        underlined = true;
        i = end - 1;
        continue;
      }
    }
    std::size_t end = i + 1;
    while (end < text.size() && text[end] != '&') ++end;
    shown += ToQt(text.substr(i, end - i)).toHtmlEscaped();
    i = end - 1;
  }
  return "<span style=\"white-space: pre-wrap\">" + shown + "</span>";
}

// Check boxes and radio buttons take a click anywhere in their rectangle, as the
// platform's do (Qt's answer only over the indicator and the text).
template <class Button>
class WholeRectButton : public Button {
 public:
  using Button::Button;

 protected:
  bool hitButton(const QPoint& point) const override { return this->rect().contains(point); }
};

// A group box whose '&' letter (a Qt shortcut of its title) is handed to its control.
class MnemonicGroupBox : public QGroupBox {
 public:
  MnemonicGroupBox(const QString& title, QWidget* parent, std::function<void()> onMnemonic)
      : QGroupBox(title, parent), onMnemonic_(std::move(onMnemonic)) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::Shortcut) {
      onMnemonic_();
      return true;
    }
    return QGroupBox::event(event);
  }

 private:
  std::function<void()> onMnemonic_;
};

void Place(QWidget* widget, const CreateParams& params) {
  widget->setGeometry(params.rect.left, params.rect.top, params.rect.right - params.rect.left,
                      params.rect.bottom - params.rect.top);
}

}  // namespace

// ---- buttons ---------------------------------------------------------------------------

UINT ButtonControl::ButtonType() const {
  return GetStyle() & BS_TYPEMASK;
}

bool ButtonControl::IsPushButton() const {
  const UINT type = ButtonType();
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

QWidget* ButtonControl::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  text_ = params.caption;
  const QString caption = ToQt(params.caption);
  switch (params.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* box = MakeSingleDeliveryWidget<WholeRectButton<QCheckBox>>(caption, parentWidget);
      const UINT type = params.style & BS_TYPEMASK;
      box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      button_ = box;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* radio = MakeSingleDeliveryWidget<WholeRectButton<QRadioButton>>(caption, parentWidget);
      // Groups are the platform's (WS_GROUP runs of siblings), not Qt's per-parent ones.
      radio->setAutoExclusive(false);
      button_ = radio;
      break;
    }
    case BS_GROUPBOX: {
      // Its letter gives the focus to the first tab stop after it, as a static's does.
      auto* group = new MnemonicGroupBox(caption, parentWidget, [this] {
        if (auto* dialog = dynamic_cast<Dialog*>(GetParent())) {
          if (Window* next = dialog->GetNextDlgTabItem(this)) next->SetFocus();
        }
      });
      // A frame drawn around its siblings; clicks go to whatever lies inside it.
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      group->setFocusPolicy(Qt::NoFocus);
      Place(group, params);
      return group;
    }
    default: {
      auto* push = MakeSingleDeliveryWidget<QPushButton>(caption, parentWidget);
      push->setDefault((params.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      push->setAutoDefault(false);
      button_ = push;
      break;
    }
  }
  button_->setFocusPolicy(params.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
  // The '&' letter is the dialog manager's (Dialog::HandleMnemonic), which chooses at once;
  // the toolkit's own shortcut for it would click a moment later, after keys that follow.
  button_->setShortcut(QKeySequence());
  QObject::connect(button_, &QAbstractButton::clicked, button_, [this] { OnClicked(); });
  Place(button_, params);
  return button_;
}

void ButtonControl::OnClicked() {
  switch (ButtonType()) {
    case BS_CHECKBOX:
    case BS_3STATE:
    case BS_RADIOBUTTON: {
      // Not automatic: the click is reported, the state stays as the program sets it.
      const QSignalBlocker blocker(button_);
      button_->setChecked(!button_->isChecked());
      break;
    }
    case BS_AUTORADIOBUTTON:
      button_->setChecked(true);
      ClearGroupSiblings();
      break;
    default:
      break;
  }
  NotifyParent(BN_CLICKED);
}

void ButtonControl::ClearGroupSiblings() {
  Window* parent = GetParent();
  if (!parent) return;
  const std::vector<Window*> siblings = parent->Children();
  const auto self = std::find(siblings.begin(), siblings.end(), this);
  if (self == siblings.end()) return;
  auto first = self;
  while (first != siblings.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    if (it != first && ((*it)->GetStyle() & WS_GROUP)) break;
    auto* button = dynamic_cast<ButtonControl*>(*it);
    if (button && button != this && button->ButtonType() == BS_AUTORADIOBUTTON) {
      button->SetCheck(BST_UNCHECKED);
    }
  }
}

int ButtonControl::GetCheck() const {
  auto* box = qobject_cast<QCheckBox*>(button_);
  if (box && box->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
  return button_ && button_->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void ButtonControl::SetCheck(int state) {
  if (!button_ || IsPushButton()) return;
  const QSignalBlocker blocker(button_);
  if (auto* box = qobject_cast<QCheckBox*>(button_); box && state == BST_INDETERMINATE) {
    box->setCheckState(box->isTristate() ? Qt::PartiallyChecked : Qt::Checked);
    return;
  }
  button_->setChecked(state != BST_UNCHECKED);
}

void ButtonControl::Click() {
  if (!IsWindowEnabled()) return;
  if (button_) {
    button_->click();
  } else {
    NotifyParent(BN_CLICKED);
  }
}

LRESULT ButtonControl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return GetCheck();
    case BM_SETCHECK:
      SetCheck(static_cast<int>(wParam));
      return 0;
    case BM_CLICK:
      Click();
      return 0;
    case WM_GETDLGCODE: {
      switch (ButtonType()) {
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
          return DLGC_STATIC;
        default:
          return DLGC_BUTTON;
      }
    }
    default:
      return Control::DefWindowProc(message, wParam, lParam);
  }
}

std::string ButtonControl::ControlText() const {
  return text_;
}

void ButtonControl::SetControlText(const std::string& text) {
  text_ = text;
  if (button_) {
    button_->setText(ToQt(text));
    button_->setShortcut(QKeySequence());
  } else if (auto* group = qobject_cast<QGroupBox*>(Widget())) {
    group->setTitle(ToQt(text));
  }
}

UINT ButtonControl::ColourMessage() const {
  // Group boxes, check boxes and radio buttons ask as statics do on the platform.
  return IsPushButton() ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
}

bool ButtonControl::FillsBackground() const {
  return ButtonType() != BS_GROUPBOX;
}

// ---- edits -----------------------------------------------------------------------------

// Case conversion of ES_UPPERCASE / ES_LOWERCASE, the text limit in bytes (the program's
// texts are bytes: a limit of 8 keeps the text within 8 bytes, however many characters that
// is), and the width limit of an edit without ES_AUTOHSCROLL (it takes no more text than it
// can show).
class EditTextRules : public QValidator {
 public:
  EditTextRules(std::uint32_t style, QLineEdit* edit)
      : QValidator(edit), style_(style), edit_(edit) {}

  void SetByteLimit(int limit) { byteLimit_ = limit; }

  State validate(QString& input, int&) const override {
    if (style_ & ES_UPPERCASE) input = input.toUpper();
    if (style_ & ES_LOWERCASE) input = input.toLower();
    if (byteLimit_ > 0 && input.toUtf8().size() > byteLimit_) return Invalid;
    if (!(style_ & ES_AUTOHSCROLL)) {
      const QRect area = edit_->contentsRect();
      const QMargins margins = edit_->textMargins();
      // Qt's line edit keeps two pixels of its own on either side.
      const int room = area.width() - margins.left() - margins.right() - 4;
      if (QFontMetrics(edit_->font()).horizontalAdvance(input) > room) return Invalid;
    }
    return Acceptable;
  }

 private:
  std::uint32_t style_;
  QLineEdit* edit_;
  int byteLimit_ = 0;  // 0: none
};

namespace {

// The platform's largest text limit of a single-line edit.
constexpr int kLargestEditLimit = 0x7FFFFFFE;

}  // namespace

QWidget* EditControl::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  edit_ = MakeSingleDeliveryWidget<QLineEdit>(parentWidget);
  edit_->setText(ToQt(params.caption));
  edit_->setFrame((params.style & WS_BORDER) != 0);
  edit_->setReadOnly((params.style & ES_READONLY) != 0);
  edit_->setMaxLength(32767);
  edit_->setAlignment(params.style & ES_RIGHT    ? Qt::AlignRight
                      : params.style & ES_CENTER ? Qt::AlignHCenter
                                                 : Qt::AlignLeft);
  rules_ = new EditTextRules(params.style, edit_);
  edit_->setValidator(rules_);
  edit_->setFocusPolicy(params.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
  QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] { NotifyParent(EN_CHANGE); });
  // What the limit (or a rule) refuses is refused audibly, as the platform's edits do.
  QObject::connect(edit_, &QLineEdit::inputRejected, edit_, [] { MessageBeep(); });
  Place(edit_, params);
  return edit_;
}

void EditControl::LimitText(int limit) {
  if (!edit_) return;
  // No more characters than bytes, and no more bytes than the limit.
  edit_->setMaxLength(limit <= 0 ? 32767 : limit);
  if (rules_ != nullptr) rules_->SetByteLimit(limit <= 0 ? 0 : limit);
}

int EditControl::GetLimitText() const {
  return edit_ ? edit_->maxLength() : 0;
}

bool EditControl::IsReadOnly() const {
  return edit_ && edit_->isReadOnly();
}

LRESULT EditControl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_LIMITTEXT:
      LimitText(static_cast<int>(std::min<WPARAM>(wParam, kLargestEditLimit)));
      return 0;
    case EM_GETLIMITTEXT:
      return GetLimitText();
    case EM_SETREADONLY:
      if (edit_) edit_->setReadOnly(wParam != 0);
      return 1;
    case EM_SETSEL: {
      if (!edit_) return 0;
      const int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
      const int end = static_cast<int>(lParam);
      const int length = int(edit_->text().size());
      if (start < 0) {
        edit_->deselect();
      } else {
        const int last = end < 0 || end > length ? length : end;
        edit_->setSelection(std::min(start, length), last - std::min(start, length));
      }
      return 0;
    }
    case EM_GETSEL: {
      if (!edit_) return 0;
      const int start =
          edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
      const int end = edit_->hasSelectedText() ? edit_->selectionEnd() : start;
      return static_cast<LRESULT>(MAKELONG(start, end));
    }
    case EM_GETRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!edit_ || !rect) return 0;
      // Where QLineEdit draws its text: inside the frame and the text margins, less the two
      // pixels it keeps on either side and the one above and below.
      QStyleOptionFrame panel;
      panel.initFrom(edit_);
      panel.rect = edit_->rect();
      panel.lineWidth = edit_->hasFrame() ? edit_->style()->pixelMetric(
                                                QStyle::PM_DefaultFrameWidth, &panel, edit_)
                                          : 0;
      const QRect area = edit_->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &panel, edit_)
                             .marginsRemoved(edit_->textMargins())
                             .adjusted(2, 1, -2, -1);
      *rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
      return 0;
    }
    case EM_REPLACESEL:
      if (edit_ && lParam) edit_->insert(QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
      return 0;
    case WM_SETFOCUS:
      NotifyParent(EN_SETFOCUS);
      return Control::DefWindowProc(message, wParam, lParam);
    case WM_KILLFOCUS:
      NotifyParent(EN_KILLFOCUS);
      return Control::DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
      return Control::DefWindowProc(message, wParam, lParam);
  }
}

std::string EditControl::ControlText() const {
  if (!edit_) return {};
  // Text the program set and nobody changed is given back as it was set, byte for byte (a
  // name that is not UTF-8 shows with replacement characters, but is not replaced by them).
  std::string shown = FromQt(edit_->text());
  if (setText_ && shown == setText_->shown) return setText_->bytes;
  return shown;
}

void EditControl::SetControlText(const std::string& text) {
  if (!edit_) return;
  edit_->setText(ToQt(text));
  setText_ = SetText{text, FromQt(edit_->text())};
}

UINT EditControl::ColourMessage() const {
  return IsReadOnly() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
}

// ---- statics ---------------------------------------------------------------------------

QWidget* StaticControl::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  label_ = new QLabel(parentWidget);
  label_->setTextFormat(Qt::PlainText);
  const UINT type = params.style & SS_TYPEMASK;
  label_->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
  const Qt::Alignment horizontal = type == SS_CENTER  ? Qt::AlignHCenter
                                   : type == SS_RIGHT ? Qt::AlignRight
                                                      : Qt::AlignLeft;
  label_->setAlignment(horizontal | Qt::AlignTop);
  Place(label_, params);
  if (type != SS_ICON) SetControlText(params.caption);
  return label_;
}

void StaticControl::SetControlText(const std::string& text) {
  text_ = text;
  if (!label_ || (GetStyle() & SS_TYPEMASK) == SS_ICON) return;
  const bool marked = !(GetStyle() & SS_NOPREFIX) && text.find('&') != std::string::npos;
  label_->setTextFormat(marked ? Qt::RichText : Qt::PlainText);
  label_->setText(marked ? WithMnemonicUnderlined(text) : ToQt(text));
}

LRESULT StaticControl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return Control::DefWindowProc(message, wParam, lParam);
}

void StaticControl::SetIconOrdinal(std::uint16_t ordinal) {
  std::optional<DibImage> icon = ResourceFile::Program().Icon(ResourceId(ordinal));
  if (!icon || !label_) return;
  label_->setPixmap(QPixmap::fromImage(IconImage(*icon)));
  // An icon static takes the icon's size, whatever the template says.
  label_->resize(icon->width, icon->height);
  iconOrdinal_ = ordinal;
}

UINT StaticControl::ColourMessage() const {
  return WM_CTLCOLORSTATIC;
}

// ---- combo boxes -----------------------------------------------------------------------

QWidget* ComboBoxControl::CreateNativeWidget(const CreateParams& params, QWidget* parentWidget) {
  combo_ = MakeSingleDeliveryWidget<QComboBox>(parentWidget);
  const UINT kind = params.style & 0x3;
  combo_->setEditable(kind != CBS_DROPDOWNLIST);
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setFocusPolicy(params.style & WS_TABSTOP ? Qt::StrongFocus : Qt::ClickFocus);
  combo_->setMaxVisibleItems(10);
  // The template's height holds the list too; the box itself is one field high, whatever
  // height it is given.
  combo_->setMaximumHeight(combo_->sizeHint().height());
  Place(combo_, params);
  QObject::connect(combo_, qOverload<int>(&QComboBox::activated), combo_,
                   [this](int index) { Choose(index, true); });
  field_ = combo_->lineEdit();
  if (field_ == nullptr) return combo_;
  field_->setFocusPolicy(combo_->focusPolicy());
  QObject::connect(field_, &QLineEdit::textEdited, field_, [this] {
    chosen_ = -1;
    NotifyParent(static_cast<UINT>(CBN_EDITCHANGE));
  });
  // Typing goes to the field: it is the client, the box around it the frame. The box takes
  // the keyboard for its field (its focus goes there), so its events are the window's too.
  SetWidgets(combo_, field_);
  WindowSystem::AttachEventSource(combo_, this);
  return combo_;
}

int ComboBoxControl::AddString(const std::string& text) {
  if (!combo_) return CB_ERR;
  int index = static_cast<int>(strings_.size());
  if (GetStyle() & CBS_SORT) {
    const auto at = std::upper_bound(strings_.begin(), strings_.end(), text);
    index = static_cast<int>(at - strings_.begin());
  }
  InsertAt(index, text);
  return index;
}

void ComboBoxControl::InsertAt(int index, const std::string& text) {
  strings_.insert(strings_.begin() + index, text);
  if (chosen_ >= index) ++chosen_;
  // The field keeps its text and the choice stays as it was: the box chooses nothing by
  // itself.
  const QSignalBlocker blocker(combo_);
  const QString kept = field_ ? field_->text() : QString();
  combo_->insertItem(index, ToQt(text));
  combo_->setCurrentIndex(chosen_);
  if (field_) field_->setText(kept);
}

int ComboBoxControl::GetCount() const {
  return static_cast<int>(strings_.size());
}

int ComboBoxControl::GetCurSel() const {
  return chosen_ >= 0 ? chosen_ : CB_ERR;
}

int ComboBoxControl::SetCurSel(int index) {
  if (!combo_ || index < -1 || index >= GetCount()) return CB_ERR;
  Choose(index, false);
  return index < 0 ? CB_ERR : index;
}

std::string ComboBoxControl::GetLBText(int index) const {
  return index >= 0 && index < GetCount() ? strings_[static_cast<std::size_t>(index)]
                                          : std::string();
}

void ComboBoxControl::Choose(int index, bool notify) {
  chosen_ = index;
  {
    const QSignalBlocker blocker(combo_);
    combo_->setCurrentIndex(index);
    if (index >= 0 && field_ != nullptr) {
      fieldBytes_ = strings_[static_cast<std::size_t>(index)];
      field_->setText(ToQt(fieldBytes_));
      fieldShown_ = FromQt(field_->text());
      field_->selectAll();
    }
  }
  if (notify) NotifyParent(static_cast<UINT>(CBN_SELCHANGE));
}

LRESULT ComboBoxControl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
      return lParam ? AddString(reinterpret_cast<const char*>(lParam)) : CB_ERR;
    case CB_INSERTSTRING: {
      const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
      if (!lParam || !combo_ || index < -1 || index > GetCount()) return CB_ERR;
      const int at = index < 0 ? GetCount() : index;
      InsertAt(at, reinterpret_cast<const char*>(lParam));
      return at;
    }
    case CB_DELETESTRING: {
      const int index = static_cast<int>(wParam);
      if (!combo_ || index < 0 || index >= GetCount()) return CB_ERR;
      strings_.erase(strings_.begin() + index);
      if (chosen_ == index) chosen_ = -1;
      if (chosen_ > index) --chosen_;
      const QSignalBlocker blocker(combo_);
      const QString kept = field_ ? field_->text() : QString();
      combo_->removeItem(index);
      combo_->setCurrentIndex(chosen_);
      if (field_) field_->setText(kept);
      return GetCount();
    }
    case CB_RESETCONTENT: {
      strings_.clear();
      chosen_ = -1;
      if (combo_) {
        const QSignalBlocker blocker(combo_);
        const QString kept = field_ ? field_->text() : QString();
        combo_->clear();
        if (field_) field_->setText(kept);
      }
      return CB_OKAY;
    }
    case CB_GETCOUNT:
      return GetCount();
    case CB_GETCURSEL:
      return GetCurSel();
    case CB_SETCURSEL:
      return SetCurSel(static_cast<int>(static_cast<std::intptr_t>(wParam)));
    case CB_GETLBTEXT: {
      const int index = static_cast<int>(wParam);
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (index < 0 || index >= GetCount() || buffer == nullptr) return CB_ERR;
      const std::string& text = strings_[static_cast<std::size_t>(index)];
      std::memcpy(buffer, text.c_str(), text.size() + 1);
      return static_cast<LRESULT>(text.size());
    }
    case CB_GETLBTEXTLEN: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= GetCount()) return CB_ERR;
      return static_cast<LRESULT>(strings_[static_cast<std::size_t>(index)].size());
    }
    case CB_LIMITTEXT:
      if (field_) field_->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
      return 1;
    case CB_SHOWDROPDOWN:
      if (combo_) wParam ? combo_->showPopup() : combo_->hidePopup();
      return 1;
    case CB_GETDROPPEDSTATE:
      return combo_ && combo_->view() && combo_->view()->isVisible() ? 1 : 0;
    case WM_KEYDOWN: {
      const bool alt = GetKeyState(VK_MENU) & KEY_DOWN_MASK;
      if (combo_ && (wParam == VK_F4 || (alt && (wParam == VK_DOWN || wParam == VK_UP)))) {
        combo_->showPopup();
        return 0;
      }
      if (combo_ && !alt && (wParam == VK_UP || wParam == VK_DOWN) && GetCount() > 0) {
        // From no choice, either key takes the first string.
        const int next = chosen_ < 0         ? 0
                         : wParam == VK_DOWN ? std::min(chosen_ + 1, GetCount() - 1)
                                             : std::max(chosen_ - 1, 0);
        if (next != chosen_) Choose(next, true);
        return 0;
      }
      return Control::DefWindowProc(message, wParam, lParam);
    }
    case WM_SYSKEYDOWN:
      if (combo_ && (wParam == VK_DOWN || wParam == VK_UP)) {
        combo_->showPopup();
        return 0;
      }
      return Control::DefWindowProc(message, wParam, lParam);
    case WM_SETFONT: {
      const LRESULT result = Control::DefWindowProc(message, wParam, lParam);
      if (combo_ && Widget() != combo_) combo_->setFont(Widget()->font());
      return result;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    default:
      return Control::DefWindowProc(message, wParam, lParam);
  }
}

std::string ComboBoxControl::ControlText() const {
  if (field_ == nullptr)
    return chosen_ >= 0 ? strings_[static_cast<std::size_t>(chosen_)] : std::string();
  // The field gives back the bytes put into it while it shows them unchanged.
  std::string shown = FromQt(field_->text());
  return shown == fieldShown_ ? fieldBytes_ : shown;
}

void ComboBoxControl::SetControlText(const std::string& text) {
  if (field_ == nullptr) return;
  chosen_ = -1;
  const QSignalBlocker blocker(field_);
  fieldBytes_ = text;
  field_->setText(ToQt(text));
  fieldShown_ = FromQt(field_->text());
}

// ---- factory ---------------------------------------------------------------------------

Window* CreateControlWindow(std::uint32_t exStyle, const std::string& className,
                            const std::string& text, std::uint32_t style, const RECT& rect,
                            Window* parent, int id, std::optional<std::uint16_t> iconOrdinal) {
  std::string kind = className;
  std::transform(kind.begin(), kind.end(), kind.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  Control* control = nullptr;
  if (kind == "BUTTON") {
    control = new ButtonControl;
  } else if (kind == "EDIT") {
    control = new EditControl;
  } else if (kind == "STATIC") {
    control = new StaticControl;
  } else if (kind == "LISTBOX") {
    control = new OwnerDrawListBox;
  } else if (kind == "COMBOBOX") {
    control = new ComboBoxControl;
  } else {
    return nullptr;
  }
  if (!control->CreateEx(exStyle, kind.c_str(), text.c_str(), style, rect, parent,
                         static_cast<UINT>(id))) {
    delete control;
    return nullptr;
  }
  control->SetAutoDelete(true);
  if (auto* icon = dynamic_cast<StaticControl*>(control);
      icon && (style & SS_TYPEMASK) == SS_ICON) {
    if (!iconOrdinal && text.size() > 1 && text[0] == '#') {
      iconOrdinal = static_cast<std::uint16_t>(std::strtoul(text.c_str() + 1, nullptr, 10));
    }
    if (iconOrdinal) icon->SetIconOrdinal(*iconOrdinal);
  }
  return control;
}

}  // namespace mox::platform
