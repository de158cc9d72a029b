// The saved-analysis writer and its safe file handling; see SavedAnalysis.h.
#include "scan/formats/SavedAnalysis.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "files/FileReplacement.h"
#include "scan/formats/CountingLine.h"
#include "scan/model/TextHelpers.h"

namespace mox {
namespace {

// Turns a report into its saved text and hands it on in pieces to a callback that can refuse them,
// backed by a descriptor, a string or the file replacement. A producer knows nothing of its
// target: it returns false once a piece is refused, and the save functions turn that into a
// SaveResult. They look at the out-of-memory flag first, since running out of memory also ends a
// producer with false.
constexpr size_t kFlushSize = 64 << 10;

// A write may take only part of the bytes, so the loop goes on with the rest: 100 bytes of which
// 60 are taken leave 40 for the next call. On failure errno stays as write set it, for the caller
// to read.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

SaveResult Failure(const std::string& name, int error) {
  return {false, "cannot write '" + name + "': " + std::strerror(error), false, {}};
}

// Runs produce, taking running out of memory for a failed write that is reported as such.
bool ProduceWithin(const TextProducer& produce, const std::function<bool(std::string_view)>& write,
                   bool& outOfMemory) {
  try {
    return produce(write);
  } catch (const std::bad_alloc&) {
    // The flag tells this false apart from that of a refused piece, which has an error of its own
    // to report.
    outOfMemory = true;
    return false;
  }
}

// A new report file may be read by everyone the umask allows, like any document.
constexpr mode_t kNewFileMode = 0666;

}  // namespace

bool WriteSavedAnalysis(const Report& report, const std::function<bool(std::string_view)>& write,
                        std::string_view maskReportTitle) {
  ReportLines lines(report);
  std::string out;
  out.reserve(kFlushSize + lines.ReserveForAllRows());
  if (report.Stopped()) out.append(kPartialReportLine).append("\r\n");
  for (size_t row = 0; row < lines.Size(); ++row) {
    lines.ReadAhead(row);
    lines.AppendSavedRecord(row, out);
    out.append("\r\n");
    // Tested after a whole record, so a piece can end past kFlushSize: 65,530 bytes and a record
    // of 100 make a piece of 65,630.
    if (out.size() >= kFlushSize) {
      if (!write(out)) return false;
      out.clear();
    }
  }
  AppendCountingLine(out, report.Counting());
  AppendMaskSection(out, report.Masks(), report.Sums().maskBytes, maskReportTitle);
  return out.empty() || write(out);
}

std::string SavedAnalysisText(const Report& report, std::string_view maskReportTitle) {
  std::string text;
  // The result can be ignored, as this callback never refuses a piece.
  WriteSavedAnalysis(
      report,
      [&](std::string_view piece) {
        text.append(piece);
        return true;
      },
      maskReportTitle);
  return text;
}

SaveResult SaveAnalysisToDescriptor(int fd, const std::string& name, const Report& report,
                                    std::string_view maskReportTitle) {
  return SaveTextToDescriptor(fd, name, [&](const std::function<bool(std::string_view)>& write) {
    return WriteSavedAnalysis(report, write, maskReportTitle);
  });
}

SaveResult SaveAnalysisToFile(const std::string& fileName, const Report& report,
                              std::string_view maskReportTitle) {
  return SaveTextToFile(fileName, [&](const std::function<bool(std::string_view)>& write) {
    return WriteSavedAnalysis(report, write, maskReportTitle);
  });
}

SaveResult SaveTextToDescriptor(int fd, const std::string& name, const TextProducer& produce) {
  int error = 0;
  bool outOfMemory = false;
  const bool ok = ProduceWithin(
      produce,
      [&](std::string_view piece) {
        if (WriteAll(fd, piece)) return true;
        // Kept at once, before a later call can change errno.
        error = errno;
        return false;
      },
      outOfMemory);
  if (outOfMemory) return {false, "out of memory", true, {}};
  if (!ok) return Failure(name, error);
  return {};
}

SaveResult SaveTextToFile(const std::string& fileName, const TextProducer& produce,
                          bool repeatable) {
  bool outOfMemory = false;
  const files::ReplaceResult result = files::ReplaceFile(
      fileName, kNewFileMode,
      [&](const std::function<bool(std::string_view)>& write) {
        return ProduceWithin(produce, write, outOfMemory);
      },
      repeatable ? files::ProducerRuns::Repeatable : files::ProducerRuns::Once);
  // Comes before the result, which cannot tell why the producer returned false.
  if (outOfMemory) return {false, "out of memory", true, {}};
  if (!result.Written()) return {false, files::FailureText(fileName, result), false, {}};
  SaveResult saved;
  // ok stays true even when this holds text, so a caller that wants to warn must look at both.
  saved.notKept = files::NotKeptText(fileName, result);
  return saved;
}

}  // namespace mox
