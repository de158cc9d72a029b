// The Print dialog on QPrintDialog, answered through the modal seam.
#include "platform/dialogs/PrintDialog.h"

#include <QAbstractPrintDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/dialogs/ControlMessages.h"
#include "platform/dialogs/DialogWindowAccess.h"
#include "platform/dialogs/ModalSeam.h"
#include "platform/dialogs/ToolkitDialog.h"
#include "platform/graphics/PrinterSurface.h"

namespace mox::platform {

// Defined here because the header only forward-declares PrinterSurface, and destroying the
// unique_ptr needs the complete type.
PrintDialogRequest::PrintDialogRequest() = default;
PrintDialogRequest::~PrintDialogRequest() = default;

namespace {

ModalAnswer RunRealPrintDialog(const PrintDialogRequest& request) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // A count of zero or less starts the dialog at one copy.
  printer->setCopyCount(request.copies > 0 ? request.copies : 1);
  ToolkitDialog<QPrintDialog> dialog(printer.get(), OwnerWidget(request.owner));
  QAbstractPrintDialog::PrintDialogOptions options =
      QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
  // The PD_ flags take choices away while Qt's options add them, hence the inverted tests.
  if (!(request.flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
  if (!(request.flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
  dialog->setOptions(options);
  if (dialog.Exec() != QDialog::Accepted) return ModalAnswer(IDCANCEL);
  ModalAnswer answer(IDOK);
  // The surface takes over the printer the dialog has set up. On cancel, the printer is freed with
  // this function instead.
  answer.printer = MakeQtPrinterSurface(std::move(printer));
  return answer;
}

}  // namespace

bool PrintDlg(PrintDialogRequest& request) {
  // Cleared first, so a cancelled call cannot leave the surface of an earlier one.
  request.printer.reset();
  ModalRequest modal;
  modal.kind = ModalKind::Print;
  modal.owner = request.owner;
  modal.caption = "Print";
  modal.flags = request.flags;
  ModalAnswer answer = ModalSeam::Run(modal, [&] { return RunRealPrintDialog(request); });
  // IDOK without a surface, which a scripted answer could give, counts as a failure.
  if (answer.result != IDOK || !answer.printer) return false;
  request.printer = std::move(answer.printer);
  return true;
}

}  // namespace mox::platform
