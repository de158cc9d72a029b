// Message boxes on QMessageBox, run through the modal seam.
#include "platform/dialogs/MessageBox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/dialogs/DialogWindowAccess.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/dialogs/ToolkitDialog.h"
#include "platform/windowing/Application.h"

namespace mox::platform {

namespace {

// Turns MB_* flags into a Qt message box and the button pressed back into an ID* result.
// MessageBox describes the box in a ModalRequest and passes it to the seam along with
// RunRealMessageBox, so no Qt box is built unless the seam or a script calls that run. The row
// from ButtonsFor adds the buttons, picks the default by position and translates the press, so its
// order matters.
struct ButtonChoice {
  int id;
  QMessageBox::StandardButton button;
};

std::vector<ButtonChoice> ButtonsFor(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, QMessageBox::Abort},
              {IDRETRY, QMessageBox::Retry},
              {IDIGNORE, QMessageBox::Ignore}};
    case MB_YESNOCANCEL:
      return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO:
      return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
    // MB_OK lands here, and so does a type value that no case names.
    default:
      return {{IDOK, QMessageBox::Ok}};
  }
}

QMessageBox::Icon IconFor(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

int RunRealMessageBox(Window* owner, const std::string& text, const std::string& caption,
                      unsigned flags) {
  ToolkitDialog<QMessageBox> box(IconFor(flags), QString::fromStdString(caption),
                                 QString::fromStdString(text), QMessageBox::NoButton,
                                 OwnerWidget(owner));
  const std::vector<ButtonChoice> buttons = ButtonsFor(flags);
  for (const ButtonChoice& choice : buttons) box->addButton(choice.button);
  // The default-button field counts from zero once shifted: 0x100 gives 1, which makes No the
  // default of a Yes/No row. An index past the row sets no default.
  const std::size_t defaultIndex = (flags & MB_DEFMASK) >> 8;
  if (defaultIndex < buttons.size()) box->setDefaultButton(buttons[defaultIndex].button);
  box.Exec();
  // When the box is gone after the loop it must not be touched, so NoButton stands in. It matches
  // no entry of the row and falls through to the cancelling answer.
  const QMessageBox::StandardButton pressed =
      box.Gone() ? QMessageBox::NoButton : box->standardButton(box->clickedButton());
  for (const ButtonChoice& choice : buttons) {
    if (choice.button == pressed) return choice.id;
  }
  // Closed without a button (Escape or the close box): the cancelling answer of the box.
  for (const ButtonChoice& choice : buttons) {
    if (choice.id == IDCANCEL) return IDCANCEL;
  }
  // A lone OK box therefore reports IDOK however it was closed, while a Yes/No row reports
  // IDCANCEL although it has no such button.
  return buttons.size() == 1 ? buttons.front().id : IDCANCEL;
}

}  // namespace

std::string ApplicationName() {
  if (const Application* application = Application::Current()) return application->AppName();
  QString name = QCoreApplication::applicationName();
  // baseName stops at the first dot, so "tally.2.bin" gives "tally".
  if (name.isEmpty()) name = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
  return name.toStdString();
}

int MessageBox(Window* owner, const std::string& text, const std::optional<std::string>& caption,
               unsigned flags) {
  ModalRequest request;
  request.kind = ModalKind::MessageBox;
  request.owner = owner;
  // Only an absent caption is replaced; an empty string is kept as the title.
  request.caption = caption ? *caption : ApplicationName();
  request.text = text;
  request.flags = flags;
  return ModalSeam::Run(
             request,
             [&] { return ModalAnswer(RunRealMessageBox(owner, text, request.caption, flags)); })
      .result;
}

}  // namespace mox::platform
