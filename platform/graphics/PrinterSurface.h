// The printer surface: the device a print run draws on, with its device capabilities, a
// device context for text and lines, and the print job's escapes. The Print command of the
// common dialogs returns one on a real printer or a PDF file (QPrinter); tests use the
// recording surface (RecordingPrinterSurface.h), which has fixed metrics and keeps every call.
//
// Order of calls in a print job:
//   SetAbortProc(proc)       optional; the procedure is kept for the job
//   StartDoc(name)           begins the job; drawing before it is discarded
//   ... draw page 1 ...      through DC()
//   NewFrame()               ends the page; the next drawing starts a new one. The abort
//                            procedure is called here (code 0) before the page is sent: a
//                            false answer aborts the job, and every later drawing call and
//                            escape of the job then has no effect (and answers SP_APPABORT)
//   ... more pages ...
//   EndDoc()                 finishes the job (after an abort: does nothing)
// QueryAbort() asks the abort procedure in between, as the page ends do, so that a job whose
// pages take long to draw can be cancelled while a page is drawn.
// A StartDoc that fails (a PDF file that cannot be created, a printer that is gone) starts
// no job; ErrorText() then says why, in words for the user.
// AbortDoc() discards the job at any point. StartPage/EndPage are the page-bracketing
// equivalents of NewFrame for callers that prefer them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/GdiTypes.h"

class QPrinter;

namespace mox::platform {

// The abort procedure: gets the printer DC and an error code (0, or SP_OUTOFDISK); returns
// true to go on with the job and false to cancel it.
using AbortProc = std::function<bool(DeviceContext& dc, int code)>;

class PrinterSurface {
 public:
  virtual ~PrinterSurface() = default;

  virtual DeviceContext& DC() = 0;
  int GetDeviceCaps(int index) { return DC().GetDeviceCaps(index); }

  // Escapes. Each returns a positive value on success and an SP_* error otherwise.
  virtual int SetAbortProc(AbortProc proc) = 0;
  virtual int StartDoc(const std::string& documentName) = 0;
  virtual int StartPage() = 0;
  virtual int EndPage() = 0;
  int NewFrame() { return EndPage(); }
  virtual int EndDoc() = 0;
  virtual int AbortDoc() = 0;
  // Calls the abort procedure (code 0) while the job runs, as a page end does: a false answer
  // aborts the job. True to go on drawing (also without a procedure), false once the job is
  // aborted.
  virtual bool QueryAbort() = 0;

  // True once the abort procedure answered false or AbortDoc ran.
  virtual bool IsAborted() const = 0;

  // Why the last failed escape failed ("/home/ann/out.pdf: Permission denied"); empty
  // when nothing failed or the device gave no reason.
  virtual std::string ErrorText() const = 0;
};

// A surface on a configured printer (from the Print dialog). The printer's own output
// settings decide where the job goes: a print queue or a PDF file.
std::unique_ptr<PrinterSurface> MakeQtPrinterSurface(std::unique_ptr<QPrinter> printer);
// A surface that prints to a PDF file at the given resolution, on A4 paper by default or
// US Letter when letter is set. Print-to-file and tests use it.
std::unique_ptr<PrinterSurface> MakePdfPrinterSurface(const std::string& pdfPath,
                                                      int dotsPerInch = 300, bool letter = false);

}  // namespace mox::platform
