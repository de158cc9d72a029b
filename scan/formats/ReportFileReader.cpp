// Reading a report file, told apart by its first bytes; see ReportFileReader.h.
#include "scan/formats/ReportFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include "scan/formats/NcduExportReader.h"
#include "scan/formats/SavedReportReader.h"
#include "scan/model/ReportOrder.h"
#include "scan/sinks/ByteSums.h"

namespace mox {
namespace {

// Opens a report file once and reads it in chunks until its first bytes tell its format, then
// hands it to one of two callbacks. An export goes on streaming from the same descriptor, while a
// saved report is gathered in memory and parsed whole. Loading builds a ReportFile from either;
// feeding passes either to a sink, a parsed saved report being replayed as the calls of a walk.
constexpr size_t kChunk = 1 << 20;

// What to do with the file once its kind is known: an export is read from fd on, after the
// bytes read so far; a saved report is read whole.
struct Readers {
  std::function<ReportFileResult(int fd, std::string start)> exportFrom;
  std::function<ReportFileResult(std::string text)> saved;
};

ReportFileResult Unreadable(int error) {
  ReportFileResult failed;
  failed.failure = ReportFileResult::Failure::Unreadable;
  failed.error = error;
  return failed;
}

ReportFileResult ReadWith(const std::string& fileName, const Readers& readers) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Unreadable(errno);
  struct stat st {};
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || S_ISDIR(st.st_mode)) {
    // A directory can be opened read-only, and a successful fstat sets no errno, so EISDIR is
    // supplied here. The code is taken before close, which may overwrite errno.
    const int error = statted ? EISDIR : errno;
    close(fd);
    return Unreadable(error);
  }
  std::string text;
  // An export is read as it streams in, from its first bytes on; a saved report whole.
  bool savedTold = false;
  for (;;) {
    const size_t had = text.size();
    text.resize(had + kChunk);
    const ssize_t n = read(fd, text.data() + had, kChunk);
    if (n < 0 && errno == EINTR) {
      // Takes back the chunk just added; otherwise its zero bytes would stay in the text.
      text.resize(had);
      continue;
    }
    if (n < 0) {
      const int error = errno;
      close(fd);
      return Unreadable(error);
    }
    text.resize(had + static_cast<size_t>(n));
    if (!savedTold) {
      const ExportStart start = LooksLikeNcduExport(text, n == 0);
      if (start == ExportStart::Yes) {
        try {
          // The descriptor stands just after the bytes in text, so the two together give the
          // export without gap or overlap.
          ReportFileResult read = readers.exportFrom(fd, std::move(text));
          close(fd);
          return read;
        } catch (...) {
          close(fd);
          throw;
        }
      }
      savedTold = start == ExportStart::No;
      // The spare chunk is for the last read, which grows the text by kChunk before it returns 0:
      // a 5 MiB file needs room for 6 MiB.
      if (savedTold && S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size) + kChunk);
    }
    // A NUL byte ends the reading early, so a large binary file is not loaded whole; the parser
    // gets what was read so far.
    if (n == 0 || std::memchr(text.data() + had, '\0', static_cast<size_t>(n))) break;
  }
  close(fd);
  return readers.saved(std::move(text));
}

}  // namespace

void FeedReportFile(const ReportFile& file, ReportSink& sink) {
  ReportSums& sums = sink.Sums();
  sums.maskBytes = file.MaskBytes();
  const ReportModel& model = file.Model();
  struct Open {
    DirectoryIndex index;
    std::uint64_t childBytes = 0, childFiles = 0;
  };
  std::vector<Open> open;
  const auto finish = [&] {
    // Copied, since pop_back would leave a reference dangling.
    const Open done = open.back();
    open.pop_back();
    const ReportModel::Directory& d = model.At(done.index);
    DirectoryRecord record;
    record.index = done.index;
    record.parent = d.parent;
    record.name = model.Name(done.index);
    // A denied directory keeps the record's default figures, so totals gathered from its children
    // are not carried up.
    record.denied = (d.flags & ReportModel::kDenied) != 0;
    if (!record.denied) {
      record.ownBytes = d.ownBytes;
      record.ownFiles = d.ownFiles;
      record.subtreeBytes = SaturatingSum(d.ownBytes, done.childBytes);
      record.subtreeFiles = SaturatingSum(d.ownFiles, done.childFiles);
    }
    // Adds own files, not the subtree's: with 2 in /a and 3 in /a/b the sum is 5, where subtree
    // counts would give 8.
    AddSaturating(sums.fileCount, record.ownFiles);
    sums.shownFileCount = sums.fileCount;
    sink.DirectoryFinished(record);
    if (open.empty()) return;
    AddSaturating(open.back().childBytes, record.subtreeBytes);
    AddSaturating(open.back().childFiles, record.subtreeFiles);
  };
  for (DirectoryIndex d = 0; d < model.Size(); ++d) {
    // Relies on the model listing a parent before its children and each subtree unbroken. For /a,
    // /a/b, /a/c, reaching /a/c finishes /a/b, which adds its totals to /a, still open.
    const DirectoryIndex parent = model.Parent(d);
    while (!open.empty() && open.back().index != parent) finish();
    sink.DirectoryEntered({d, parent, model.Name(d)});
    open.push_back({d});
  }
  while (!open.empty()) finish();
}

ReportFileResult LoadReportFile(const std::string& fileName, const FileCounting& counting,
                                const MaskTexts& masks) {
  Readers readers;
  readers.exportFrom = [&](int fd, std::string start) {
    Report report(DisplayMode::ByPath, masks, counting);
    ReportFileResult read = ReadNcduExport(fd, std::move(start), report, masks, counting);
    if (read.failure != ReportFileResult::Failure::None) return read;
    report.EndWalk(false);
    report.Order();
    read.report.emplace(ReportFileFormat::NcduExport, std::move(report), false);
    return read;
  };
  readers.saved = ParseSavedReport;
  return ReadWith(fileName, readers);
}

ReportFileResult FeedReportFile(const std::string& fileName, ReportSink& report,
                                const MaskTexts& masks, const FileCounting& counting,
                                FileSink* files) {
  Readers readers;
  readers.exportFrom = [&](int fd, std::string start) {
    return ReadNcduExport(fd, std::move(start), report, masks, counting, files);
  };
  readers.saved = [&](std::string text) {
    ReportFileResult read = ParseSavedReport(std::move(text));
    if (!read.report) return read;
    if (files) {
      // Decided before the sink has heard anything from the file.
      read.failure = ReportFileResult::Failure::HoldsNoFiles;
      read.report.reset();
    } else {
      FeedReportFile(*read.report, report);
    }
    return read;
  };
  return ReadWith(fileName, readers);
}

}  // namespace mox
