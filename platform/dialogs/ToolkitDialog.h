// Inside the dialog services only: a dialog of the toolkit's own (the message box, Save As,
// Print, the font chooser) made over its owner's widget and run modally. The owner may be
// destroyed while the dialog runs, and its widget then takes the dialog along: the run ends,
// counts as cancelled, and the dialog is not deleted a second time.
#pragma once

#include <QDialog>
#include <QPointer>

#include <utility>

namespace mox::platform {

template <class D>
class ToolkitDialog {
 public:
  template <class... Args>
  explicit ToolkitDialog(Args&&... args) : dialog_(new D(std::forward<Args>(args)...)) {}
  ~ToolkitDialog() { delete dialog_.data(); }
  ToolkitDialog(const ToolkitDialog&) = delete;
  ToolkitDialog& operator=(const ToolkitDialog&) = delete;

  D* operator->() const { return dialog_.data(); }
  D& operator*() const { return *dialog_; }
  // The dialog's result; QDialog::Rejected when it went with its owner (nothing of it may
  // be read then).
  int Exec() {
    const int result = dialog_->exec();
    return dialog_.isNull() ? QDialog::Rejected : result;
  }
  bool Gone() const { return dialog_.isNull(); }

 private:
  QPointer<D> dialog_;
};

}  // namespace mox::platform
