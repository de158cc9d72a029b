// The saved-analysis writer and its safe file handling; see SavedAnalysis.h.
#include "SavedAnalysis.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TextHelpers.h"
#include "files/FileReplacement.h"

namespace mox {
namespace {

// Turns a report's lines and mask totals into CR LF text and hands it on in pieces of about
// kFlushSize. WriteSavedAnalysis builds the bytes for a string, a descriptor and a file alike;
// only the write callback it is given differs. That callback returns false to stop the work, and
// the savers turn the failure into a message with the target's name.
constexpr size_t kFlushSize = 64 << 10;

// A compact line is written whole, the other kinds from recordPos on. A subtree line also trades
// its last two characters for "**", so its text must reach at least two characters past recordPos.
void AppendRecord(std::string& out, const ReportLine& line) {
  std::string_view text(line.text);
  if (line.kind == LineKind::Compact) {
    out.append(text);
  } else if (line.kind == LineKind::Subtree) {
    text.remove_prefix(line.recordPos);
    out.append(text.substr(0, text.size() - 2)).append("**");
  } else {
    out.append(text.substr(line.recordPos));
  }
  out.append("\r\n");
}

// The widths are minimums: the mask "*.o" gets seven blanks behind it, while a mask over ten
// characters pushes the rest of the line to the right.
void AppendMaskLine(std::string& out, int slot, const std::string& mask, std::uint64_t bytes) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer,
                              "Mask #%d     Pattern : %-10s     Space (bytes) : %14s\r\n", slot,
                              mask.c_str(), GroupDigits(bytes).c_str());
  out.append(buffer, static_cast<size_t>(n));
}

// write may take fewer bytes than asked, so the rest is offered again. On false, errno still holds
// the cause for the caller.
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
  return {false, "cannot write '" + name + "': " + std::strerror(error)};
}

// A new report file may be read by everyone the umask allows, like any document.
constexpr mode_t kNewFileMode = 0666;

}  // namespace

bool WriteSavedAnalysis(const ReportList& lines, const ReportFields& fields,
                        const std::function<bool(std::string_view)>& write,
                        std::string_view maskReportTitle) {
  std::string out;
  out.reserve(kFlushSize + 4096);
  bool ok = true;
  lines.ForEach([&](const ReportLine& line) {
    // ForEach has no early stop, so after a refused piece the remaining lines are visited but
    // skipped.
    if (!ok) return;
    AppendRecord(out, line);
    if (out.size() >= kFlushSize) {
      ok = write(out);
      out.clear();
    }
  });
  // Without this return a later piece could succeed and hide the loss of an earlier one.
  if (!ok) return false;
  // Slot one decides whether there is a mask section, since SavedReportParser knows the section by
  // mask 1's line below the title. Later empty slots just leave gaps in the numbering.
  if (!fields.masks[0].empty()) {
    out.append("\r\n\r\n").append(maskReportTitle).append("\r\n");
    for (size_t slot = 0; slot < kMaskCount; ++slot) {
      if (!fields.masks[slot].empty())
        AppendMaskLine(out, static_cast<int>(slot) + 1, fields.masks[slot], fields.maskBytes[slot]);
    }
  }
  return out.empty() || write(out);
}

std::string SavedAnalysisText(const ReportList& lines, const ReportFields& fields,
                              std::string_view maskReportTitle) {
  std::string text;
  WriteSavedAnalysis(
      lines, fields,
      [&](std::string_view piece) {
        text.append(piece);
        return true;
      },
      maskReportTitle);
  return text;
}

SaveResult SaveAnalysisToDescriptor(int fd, const std::string& name, const ReportList& lines,
                                    const ReportFields& fields, std::string_view maskReportTitle) {
  return SaveTextToDescriptor(fd, name, [&](const std::function<bool(std::string_view)>& write) {
    return WriteSavedAnalysis(lines, fields, write, maskReportTitle);
  });
}

SaveResult SaveAnalysisToFile(const std::string& fileName, const ReportList& lines,
                              const ReportFields& fields, std::string_view maskReportTitle) {
  return SaveTextToFile(fileName, [&](const std::function<bool(std::string_view)>& write) {
    return WriteSavedAnalysis(lines, fields, write, maskReportTitle);
  });
}

SaveResult SaveTextToDescriptor(int fd, const std::string& name, const TextProducer& produce) {
  int error = 0;
  const bool ok = produce([&](std::string_view piece) {
    if (WriteAll(fd, piece)) return true;
    // Taken at once, before the producer's unwinding can change errno.
    error = errno;
    return false;
  });
  if (!ok) return Failure(name, error);
  return {};
}

SaveResult SaveTextToFile(const std::string& fileName, const TextProducer& produce) {
  const int error = files::ReplaceFile(fileName, kNewFileMode, produce);
  if (error != 0) return Failure(fileName, error);
  return {};
}

}  // namespace mox
