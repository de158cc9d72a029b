// Dialogs from templates: building the window and its controls, the modal run through the
// seam, the item helpers and the dialog manager's keys.
#include "platform/dialogs/Dialog.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>
#include <cctype>

#include "platform/dialogs/Control.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Ctl3d.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/dialogs/Utf8Prefix.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/SystemMetrics.h"
#include "platform/resources/ResourceFile.h"
#include "platform/resources/WinStyles.h"
#include "platform/windowing/KeyboardHook.h"
#include "platform/windowing/WindowSystem.h"

namespace mox::platform {

namespace {

// The class name of dialog windows.
constexpr char kDialogClass[] = "#32770";

Font* SystemFont() {
  return static_cast<Font*>(GetStockObject(SYSTEM_FONT));
}

// Items convert each value on its own: position by position, size by size.
RECT ItemRectInPixels(const DialogItemTemplate& item, DialogBaseUnits units) {
  const int left = MulDiv(item.x, units.x, 4);
  const int top = MulDiv(item.y, units.y, 8);
  return RECT{left, top, left + MulDiv(item.cx, units.x, 4), top + MulDiv(item.cy, units.y, 8)};
}

// A dialog is a window of its own: disabling its owner (as a modal run or a print run does)
// leaves it enabled. Qt passes a parent's disabling on to its child windows too; this undoes
// that for the dialog, while a dialog disabled on purpose stays disabled.
class KeepEnabledWithOwner : public QObject {
 public:
  explicit KeepEnabledWithOwner(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::EnabledChange && !dialog_->isEnabled() &&
        !dialog_->testAttribute(Qt::WA_ForceDisabled)) {
      dialog_->setEnabled(true);
    }
    return false;
  }

 private:
  QWidget* dialog_;
};

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(Dialog, Window)
  MapMessage(WM_INITDIALOG, &Dialog::OnInitDialogMessage),
  MapCommand(IDOK, &Dialog::OnOKCommand),
  MapCommand(IDCANCEL, &Dialog::OnCancelCommand),
END_MESSAGE_MAP();
// clang-format on

Dialog::Dialog(const ResourceId& templateId, Window* parent) : owner_(parent) {
  if (std::optional<DialogTemplate> found = ResourceFile::Program().Dialog(templateId)) {
    template_ = std::move(*found);
  } else {
    templateFound_ = false;
  }
}

Dialog::Dialog(DialogTemplate dialogTemplate, Window* parent)
    : template_(std::move(dialogTemplate)), owner_(parent) {}

Dialog::~Dialog() {
  // The window goes first: its controls still hold the template font.
  if (Handle()) DestroyWindow();
}

std::optional<DialogTemplate> Dialog::TemplateFromRaw(std::span<const std::uint8_t> raw) {
  return ResourceFile::ParseDialog(raw);
}

// ---- building --------------------------------------------------------------------------

bool Dialog::Build(Window* owner, bool modal) {
  if (!templateFound_ || Handle()) return false;
  owner_ = owner;
  ended_ = false;
  result_ = 0;

  if (template_.hasFont) {
    templateFont_ =
        std::make_unique<Font>(DialogFontRecord(template_.faceName, template_.pointSize));
  }
  Font* font = templateFont_ ? templateFont_.get() : SystemFont();
  units_ = BaseUnitsOf(*font);

  // The template's position counts from the owner's client area (the screen with
  // DS_ABSALIGN or without an owner); its size is the client area's.
  POINT origin{MulDiv(template_.x, units_.x, 4), MulDiv(template_.y, units_.y, 8)};
  if (owner && !(template_.style & DS_ABSALIGN)) owner->ClientToScreen(&origin);
  const int width = MulDiv(template_.cx, units_.x, 4);
  const int height = MulDiv(template_.cy, units_.y, 8);
  if (template_.style & DS_CENTER) {
    const RECT area =
        owner ? owner->GetWindowRect()
              : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    origin = POINT{(area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2};
  }
  const std::uint32_t style = (template_.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
  if (!CreateEx(template_.exStyle, kDialogClass, template_.caption.c_str(), style,
                RECT{origin.x, origin.y, origin.x + width, origin.y + height}, owner)) {
    return false;
  }
  if (QWidget* frame = FrameWidget()) frame->installEventFilter(new KeepEnabledWithOwner(frame));
  // The dialog's face takes no focus: a click on it leaves the focus in its control.
  if (QWidget* face = ClientWidget()) face->setFocusPolicy(Qt::NoFocus);
  // Grow the window by its frame, so that the client area is the template's size.
  const RECT client = GetClientRect();
  if (client.right != width || client.bottom != height) {
    const RECT outer = GetWindowRect();
    MoveWindow(outer.left, outer.top, (outer.right - outer.left) + width - client.right,
               (outer.bottom - outer.top) + height - client.bottom, false);
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);

  for (const DialogItemTemplate& item : template_.items) {
    Window* control =
        CreateControlWindow(item.exStyle, item.className, item.text, item.style,
                            ItemRectInPixels(item, units_), this, item.id, item.textOrdinal);
    if (!control) continue;  // a class this platform lacks leaves its place empty
    control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className == "BUTTON" &&
        defId_ == IDOK) {
      defId_ = item.id;
    }
  }

  if (Ctl3d::IsAutoSubclassing()) Ctl3d::SubclassDialog(this, CTL3D_ALL);
  Window* first = GetNextDlgTabItem(nullptr);
  if (SendMessage(WM_INITDIALOG, HandleToWParam(first ? first->Handle() : nullptr), 0)) {
    // The first tab stop as it stands after the initialisation.
    if (Window* focus = GetNextDlgTabItem(nullptr)) focus->SetFocus();
  }
  if (!Handle()) return false;
  ApplyColours();
  if (modal || (template_.style & WS_VISIBLE)) ShowWindow(SW_SHOW);
  return true;
}

// The controls ask the dialog for their colours (the dialog face paints itself on erasing).
void Dialog::ApplyColours() {
  for (Window* child : Children()) {
    if (auto* control = dynamic_cast<Control*>(child)) control->RefreshColours();
  }
}

bool Dialog::Create(Window* parent) {
  return Build(parent, false);
}

bool Dialog::Create(const ResourceId& templateId, Window* parent) {
  if (std::optional<DialogTemplate> found = ResourceFile::Program().Dialog(templateId)) {
    template_ = std::move(*found);
    templateFound_ = true;
  } else {
    return false;
  }
  return Build(parent, false);
}

// ---- the modal run ---------------------------------------------------------------------

int Dialog::DoModal() {
  Window* ownerTop = owner_ ? owner_->GetTopLevelParent() : nullptr;
  if (!ownerTop) ownerTop = owner_;
  const bool ownerWasEnabled = ownerTop && ownerTop->IsWindowEnabled();
  // The owner may go while the dialog runs (and the dialog with it): from here on it is
  // known by its handle.
  const HWND ownerTopHandle = ownerTop ? ownerTop->Handle() : nullptr;
  // The window that had the focus in the owner gets it back at the end: disabling the owner
  // takes it away, and its activation would otherwise give it to the owner's first control
  // (in a frame, the first child window, which then becomes the active one).
  Window* focused = Window::GetFocus();
  const HWND focusBefore = focused != nullptr && ownerTop != nullptr &&
                                   (focused == ownerTop || focused->GetTopLevelParent() == ownerTop)
                               ? focused->Handle()
                               : nullptr;
  if (!Build(owner_, true)) return -1;
  if (ownerWasEnabled) {
    // Qt takes the focus from a widget while its parents are being disabled, and the dialog
    // is one of the owner's; the control its initialisation gave the focus keeps it.
    QWidget* frame = FrameWidget();
    Window* focus = frame ? WindowSystem::FromWidget(frame->focusWidget()) : nullptr;
    const HWND focusHandle = focus ? focus->Handle() : nullptr;
    ownerTop->EnableWindow(false);
    if (focusHandle != nullptr && IsWindow(focusHandle) && frame->focusWidget() == nullptr)
      focus->SetFocus();
  }

  ModalRequest request;
  request.kind = ModalKind::Dialog;
  request.owner = owner_;
  request.caption = template_.caption;
  request.dialog = this;
  const ModalAnswer answer = ModalSeam::Run(request, [this] {
    if (!ended_) {
      // A quit request ends the loop too (and stays queued for the loops outside it), and so
      // does the end of the dialog's window, which its owner's destruction brings.
      QEventLoop loop;
      loop_ = &loop;
      RunMessageLoop(loop, true);
      loop_ = nullptr;
    }
    return ModalAnswer(ended_ ? result_ : IDCANCEL);
  });
  // A script that did not end the dialog answered for it.
  if (!ended_) EndDialog(answer.result);

  Window* owner = Window::FromHandle(ownerTopHandle);
  if (ownerWasEnabled && owner != nullptr) owner->EnableWindow(true);
  if (Window* focus = Window::FromHandle(focusBefore); focus != nullptr && owner != nullptr)
    focus->SetFocus();
  const int result = result_;
  if (Handle()) DestroyWindow();
  if (ownerWasEnabled && IsWindow(ownerTopHandle)) owner->SetActiveWindow();
  return result;
}

void Dialog::OnReleasingWidgets() {
  // The window goes in the middle of its modal run (its owner is being destroyed): the run
  // ends, as cancelled.
  if (loop_ != nullptr && !ended_) {
    result_ = IDCANCEL;
    ended_ = true;
    loop_->exit(0);
  }
  Window::OnReleasingWidgets();
}

void Dialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (Handle()) ShowWindow(SW_HIDE);
  if (loop_) loop_->exit(0);
}

bool Dialog::OnInitDialog() {
  return true;
}
void Dialog::OnOK() {
  EndDialog(IDOK);
}
void Dialog::OnCancel() {
  EndDialog(IDCANCEL);
}
void Dialog::OnOKCommand() {
  OnOK();
}
void Dialog::OnCancelCommand() {
  OnCancel();
}

LRESULT Dialog::OnInitDialogMessage(WPARAM, LPARAM) {
  return OnInitDialog() ? 1 : 0;
}

LRESULT Dialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // The close box cancels, as the Cancel button does.
      PressButton(IDCANCEL);
      return 0;
    case DM_GETDEFID:
      return static_cast<LRESULT>(MAKELONG(static_cast<unsigned>(defId_), DC_HASDEFID));
    case DM_SETDEFID:
      defId_ = static_cast<int>(wParam);
      return 1;
    case WM_ERASEBKGND: {
      // The dialog face: the brush the dialog answers for its own colour, else the
      // button-face colour of the platform's dialogs.
      auto* dc = reinterpret_cast<DeviceContext*>(wParam);
      if (!dc) return 0;
      auto* brush =
          reinterpret_cast<Brush*>(SendMessage(WM_CTLCOLORDLG, wParam, HandleToLParam(Handle())));
      dc->FillRect(GetClientRect(), brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SYSCOLORCHANGE:
      ApplyColours();
      Invalidate();
      return Window::DefWindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
      if (HandleNavigationKey(this, static_cast<int>(wParam))) return 0;
      return Window::DefWindowProc(message, wParam, lParam);
    case WM_SYSCHAR:
      if (HandleMnemonic(static_cast<int>(wParam))) return 0;
      return Window::DefWindowProc(message, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return 0;  // the platform's own colours
    default:
      return Window::DefWindowProc(message, wParam, lParam);
  }
}

// ---- units and items -------------------------------------------------------------------

void Dialog::MapDialogRect(RECT* rect) const {
  if (rect) *rect = DialogUnitsToPixels(*rect, units_);
}

LRESULT Dialog::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* item = GetDlgItem(id);
  return item ? item->SendMessage(message, wParam, lParam) : 0;
}

void Dialog::SetDlgItemText(int id, const std::string& text) {
  if (Window* item = GetDlgItem(id)) item->SetWindowText(text);
}

std::string Dialog::GetDlgItemText(int id, std::size_t maxCount) const {
  Window* item = GetDlgItem(id);
  if (!item || maxCount == 0) return {};
  std::string text = item->GetWindowText();
  if (maxCount != std::string::npos) text.resize(Utf8PrefixLength(text, maxCount - 1));
  return text;
}

void Dialog::CheckDlgButton(int id, int check) {
  SendDlgItemMessage(id, BM_SETCHECK, static_cast<WPARAM>(check));
}

int Dialog::IsDlgButtonChecked(int id) const {
  Window* item = GetDlgItem(id);
  return item ? static_cast<int>(item->SendMessage(BM_GETCHECK)) : 0;
}

void Dialog::CheckRadioButton(int first, int last, int check) {
  for (int id = first; id <= last; ++id) {
    CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
  }
}

Window* Dialog::GetNextDlgTabItem(Window* control, bool previous) const {
  std::vector<Window*> stops;
  for (Window* child : Children()) {
    // The control's own visibility: a dialog not shown yet still has its tab order.
    const QWidget* frame = child->FrameWidget();
    if ((child->GetStyle() & WS_TABSTOP) && frame && !frame->isHidden() &&
        child->IsWindowEnabled()) {
      stops.push_back(child);
    }
  }
  if (stops.empty()) return nullptr;
  // A control inside a child of the dialog counts as that child.
  while (control && control->GetParent() && control->GetParent() != this) {
    control = control->GetParent();
  }
  const std::vector<Window*> order = Children();
  const auto at = std::find(order.begin(), order.end(), control);
  if (at == order.end()) return previous ? stops.back() : stops.front();
  const auto position = at - order.begin();
  const int n = int(order.size());
  for (int step = 1; step <= n; ++step) {
    const int index = int(((position + (previous ? -step : step)) % n + n) % n);
    Window* candidate = order[std::size_t(index)];
    if (std::find(stops.begin(), stops.end(), candidate) != stops.end()) return candidate;
  }
  return nullptr;
}

int Dialog::GetDefID() const {
  return defId_;
}
void Dialog::SetDefID(int id) {
  defId_ = id;
}

// ---- keyboard --------------------------------------------------------------------------

void Dialog::PressButton(int id) {
  Window* button = GetDlgItem(id);
  if (button && !button->IsWindowEnabled()) {
    MessageBeep();
    return;
  }
  SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
              HandleToLParam(button ? button->Handle() : nullptr));
}

bool Dialog::HandleNavigationKey(Window* from, int virtualKey) {
  const bool control = GetKeyState(VK_CONTROL) & KEY_DOWN_MASK;
  const bool alt = GetKeyState(VK_MENU) & KEY_DOWN_MASK;
  if (control || alt) return false;
  switch (virtualKey) {
    case VK_TAB: {
      const bool shift = GetKeyState(VK_SHIFT) & KEY_DOWN_MASK;
      Window* next = GetNextDlgTabItem(from == this ? nullptr : from, shift);
      if (next) {
        next->SetFocus();
        // An edit entered from the keyboard has its whole text selected.
        if (next->SendMessage(WM_GETDLGCODE) & DLGC_HASSETSEL) {
          next->SendMessage(EM_SETSEL, 0, -1);
        }
      }
      return true;
    }
    case VK_RETURN: {
      auto* button = dynamic_cast<ButtonControl*>(from);
      if (button && button->IsPushButton()) {
        PressButton(button->GetDlgCtrlID());
      } else {
        PressButton(defId_);
      }
      return true;
    }
    case VK_ESCAPE:
      PressButton(IDCANCEL);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (from == this) return false;
      Window* next = GetNextDlgGroupItem(from, virtualKey == VK_LEFT || virtualKey == VK_UP);
      if (next == nullptr || next == from) return true;
      next->SetFocus();
      // An automatic radio button that the arrows reach is chosen, as a click chooses it.
      if (auto* radio = dynamic_cast<ButtonControl*>(next);
          radio && radio->ButtonType() == BS_AUTORADIOBUTTON)
        radio->Click();
      return true;
    }
    default:
      return false;
  }
}

Window* Dialog::GetNextDlgGroupItem(Window* control, bool previous) const {
  while (control && control->GetParent() && control->GetParent() != this) {
    control = control->GetParent();
  }
  const std::vector<Window*> order = Children();
  const auto at = std::find(order.begin(), order.end(), control);
  if (at == order.end()) return nullptr;
  // The group: from the control with WS_GROUP at or before it, up to the next one.
  auto first = at;
  while (first != order.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
  auto last = std::next(at);
  while (last != order.end() && !((*last)->GetStyle() & WS_GROUP)) ++last;
  const std::vector<Window*> group(first, last);
  const auto position = std::find(group.begin(), group.end(), control) - group.begin();
  const int n = static_cast<int>(group.size());
  for (int step = 1; step < n; ++step) {
    const int index = static_cast<int>(((position + (previous ? -step : step)) % n + n) % n);
    Window* candidate = group[static_cast<std::size_t>(index)];
    const QWidget* frame = candidate->FrameWidget();
    if (!frame || frame->isHidden() || !candidate->IsWindowEnabled()) continue;
    // Texts and group boxes name the group; they take no focus.
    if (candidate->SendMessage(WM_GETDLGCODE) & DLGC_STATIC) continue;
    return candidate;
  }
  return control;
}

namespace {

// The letter after the first single '&' of a text, upper-cased; 0 when there is none.
int MnemonicOf(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return std::toupper(static_cast<unsigned char>(text[i + 1]));
    ++i;
  }
  return 0;
}

}  // namespace

bool Dialog::HandleMnemonic(int character) {
  if (character <= 0 || character > 0x7F) return false;
  const int wanted = std::toupper(character);
  for (Window* child : Children()) {
    const QWidget* frame = child->FrameWidget();
    if (!frame || frame->isHidden() || !child->IsWindowEnabled()) continue;
    const bool isStatic = dynamic_cast<StaticControl*>(child) != nullptr;
    if (isStatic && (child->GetStyle() & SS_NOPREFIX)) continue;
    if (MnemonicOf(child->GetWindowText()) != wanted) continue;
    auto* button = dynamic_cast<ButtonControl*>(child);
    if (isStatic || (button && button->ButtonType() == BS_GROUPBOX)) {
      if (Window* next = GetNextDlgTabItem(child)) next->SetFocus();
    } else if (button) {
      if (!button->IsPushButton()) button->SetFocus();
      button->Click();
    } else {
      child->SetFocus();
    }
    return true;
  }
  return false;
}

bool Dialog::PreTranslateMessage(Window* target, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_KEYDOWN: {
      // A control that asks for the key keeps it.
      const auto wants = static_cast<unsigned>(target->SendMessage(WM_GETDLGCODE, wParam, 0));
      const bool arrow =
          wParam == VK_LEFT || wParam == VK_UP || wParam == VK_RIGHT || wParam == VK_DOWN;
      if ((wants & DLGC_WANTALLKEYS) || (wParam == VK_TAB && (wants & DLGC_WANTTAB)) ||
          (arrow && (wants & DLGC_WANTARROWS)))
        return false;
      return HandleNavigationKey(target, static_cast<int>(wParam));
    }
    case WM_SYSCHAR:
      // Alt and a letter that no control has: nothing happens but the beep.
      if (!HandleMnemonic(static_cast<int>(wParam))) MessageBeep();
      return true;
    default:
      return false;
  }
}

bool Dialog::IsDialogMessage(const DialogMessage& message) {
  Window* target = Window::FromHandle(message.hwnd);
  if (!target || (target != this && !IsChild(target))) return false;
  if (PreTranslateMessage(target, message.message, message.wParam, message.lParam)) return true;
  target->SendMessage(message.message, message.wParam, message.lParam);
  return true;
}

// ---- free functions --------------------------------------------------------------------

bool EnumChildWindows(Window* parent, const std::function<bool(Window*)>& visit) {
  if (!parent) return true;
  for (Window* child : parent->Children()) {
    if (!visit(child)) return false;
    if (!EnumChildWindows(child, visit)) return false;
  }
  return true;
}

bool MapDialogRect(Window* window, RECT* rect) {
  if (!window || !rect) return false;
  if (auto* dialog = dynamic_cast<Dialog*>(window)) {
    dialog->MapDialogRect(rect);
    return true;
  }
  auto* font = reinterpret_cast<GdiObject*>(window->SendMessage(WM_GETFONT));
  auto* asFont = font && font->Type() == GdiObjectType::Font ? static_cast<Font*>(font) : nullptr;
  *rect = DialogUnitsToPixels(*rect, BaseUnitsOf(asFont ? *asFont : *SystemFont()));
  return true;
}

}  // namespace mox::platform
