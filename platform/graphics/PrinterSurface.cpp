// The printer surface on a QPrinter (a print queue or a PDF file). The painter begins at
// StartDoc, so the DC measures with the printer's metrics before the job starts. Qt opens
// the first page when the painter begins and adds pages with newPage(); a page is ended by
// EndPage, and the next page is opened only when something is drawn on it or it is ended
// too, so no empty page follows the last one.
#include "platform/graphics/PrinterSurface.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "platform/graphics/QtPainterBackend.h"

namespace mox::platform {
namespace {

// Why a file cannot be opened for writing, asked of the file system without changing
// anything: an existing file is opened without truncating it, a missing one is created
// exclusively and removed again. Empty when it can be written after all.
std::string WhyFileIsNotWritable(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) ::unlink(path.c_str());
  }
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  return path + ": " + std::strerror(errno);
}

class QtPrinterSurface : public PrinterSurface {
 public:
  explicit QtPrinterSurface(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    auto backend =
        std::make_unique<QtPainterBackend>(printer_.get(), QtPainterBackend::Start::Later);
    backend_ = backend.get();
    backend_->SetDrawGate([this] { return OpenPageForDrawing(); });
    dc_ = std::make_unique<DeviceContext>(std::move(backend));
  }

  ~QtPrinterSurface() override {
    if (started_ && !finished_) AbortDoc();
  }

  DeviceContext& DC() override { return *dc_; }

  int SetAbortProc(AbortProc proc) override {
    abortProc_ = std::move(proc);
    return 1;
  }

  int StartDoc(const std::string& documentName) override {
    if (aborted_) return SP_APPABORT;
    if (started_) return SP_ERROR;
    printer_->setDocName(
        QString::fromUtf8(documentName.data(), static_cast<qsizetype>(documentName.size())));
    if (!backend_->Begin()) {
      errorText_ = WhyJobCannotStart();
      return SP_ERROR;
    }
    started_ = true;
    qtPageOpen_ = true;
    return 1;
  }

  int StartPage() override {
    if (aborted_) return SP_APPABORT;
    if (!started_ || finished_) return SP_ERROR;
    return OpenPageForDrawing() ? 1 : SP_ERROR;
  }

  int EndPage() override {
    if (aborted_) return SP_APPABORT;
    if (!started_ || finished_) return SP_ERROR;
    // A page ended with nothing drawn on it still comes out, blank.
    if (!qtPageOpen_ && !printer_->newPage()) return SP_ERROR;
    qtPageOpen_ = false;
    return QueryAbort() ? 1 : SP_APPABORT;
  }

  bool QueryAbort() override {
    if (aborted_) return false;
    if (!abortProc_ || !started_ || finished_ || abortProc_(*dc_, 0)) return true;
    Abort();
    return false;
  }

  int EndDoc() override {
    if (aborted_) return SP_APPABORT;
    if (!started_ || finished_) return SP_ERROR;
    backend_->End();
    finished_ = true;
    return 1;
  }

  int AbortDoc() override {
    if (aborted_) return SP_APPABORT;
    Abort();
    return 1;
  }

  bool IsAborted() const override { return aborted_; }
  std::string ErrorText() const override { return errorText_; }

 private:
  std::string WhyJobCannotStart() const {
    const QString file = printer_->outputFileName();
    if (!file.isEmpty()) {
      const std::string path = QFile::encodeName(file).toStdString();
      const std::string why = WhyFileIsNotWritable(path);
      return why.empty() ? path + ": the file could not be written" : why;
    }
    const std::string name = printer_->printerName().toStdString();
    if (name.empty()) return "no printer is available";
    if (!printer_->isValid()) return "the printer \"" + name + "\" is not available";
    return "the printer \"" + name + "\" did not accept the job";
  }

  bool OpenPageForDrawing() {
    if (!started_ || finished_ || aborted_) return false;
    if (!qtPageOpen_) {
      if (!printer_->newPage()) return false;
      qtPageOpen_ = true;
    }
    return true;
  }

  // A cancelled job leaves nothing behind: the queue discards it, and a file being written
  // is removed rather than left half-written.
  void Abort() {
    aborted_ = true;
    if (!started_ || finished_) return;
    printer_->abort();
    backend_->End();
    finished_ = true;
    const QString file = printer_->outputFileName();
    if (!file.isEmpty()) QFile::remove(file);
  }

  std::unique_ptr<QPrinter> printer_;
  QtPainterBackend* backend_ = nullptr;  // owned by dc_
  std::unique_ptr<DeviceContext> dc_;
  AbortProc abortProc_;
  std::string errorText_;
  bool started_ = false;
  bool finished_ = false;
  bool aborted_ = false;
  bool qtPageOpen_ = false;
};

}  // namespace

std::unique_ptr<PrinterSurface> MakeQtPrinterSurface(std::unique_ptr<QPrinter> printer) {
  if (!printer) return nullptr;
  return std::make_unique<QtPrinterSurface>(std::move(printer));
}

std::unique_ptr<PrinterSurface> MakePdfPrinterSurface(const std::string& pdfPath, int dotsPerInch,
                                                      bool letter) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(
      QString::fromUtf8(pdfPath.data(), static_cast<qsizetype>(pdfPath.size())));
  printer->setResolution(dotsPerInch);
  printer->setPageSize(QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
  printer->setPageOrientation(QPageLayout::Portrait);
  return MakeQtPrinterSurface(std::move(printer));
}

}  // namespace mox::platform
