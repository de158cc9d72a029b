// The saved-analysis writer and its safe file handling; see SavedAnalysis.h.
#include "SavedAnalysis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TextHelpers.h"

namespace mox {
namespace {

constexpr size_t kFlushSize = 1 << 20;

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

void AppendMaskLine(std::string& out, int slot, const std::string& mask, std::uint64_t bytes) {
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer,
                              "Mask #%d     Pattern : %-10s     Space (bytes) : %14s\r\n", slot,
                              mask.c_str(), GroupDigits(bytes).c_str());
  out.append(buffer, static_cast<size_t>(n));
}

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

mode_t NewFileMode() {
  const mode_t mask = umask(022);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool WriteSavedAnalysis(const ReportList& lines, const ReportFields& fields,
                        const std::function<bool(std::string_view)>& write,
                        std::string_view maskReportTitle) {
  std::string out;
  out.reserve(kFlushSize + 4096);
  bool ok = true;
  lines.ForEach([&](const ReportLine& line) {
    if (!ok) return;
    AppendRecord(out, line);
    if (out.size() >= kFlushSize) {
      ok = write(out);
      out.clear();
    }
  });
  if (!ok) return false;
  if (!fields.masks[0].empty()) {
    out.append("\r\n\r\n").append(maskReportTitle).append("\r\n");
    for (int k = 0; k < kMaskCount; ++k) {
      const auto slot = static_cast<size_t>(k);
      if (!fields.masks[slot].empty())
        AppendMaskLine(out, k + 1, fields.masks[slot], fields.maskBytes[slot]);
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
    error = errno;
    return false;
  });
  if (!ok) return Failure(name, error);
  return {};
}

SaveResult SaveTextToFile(const std::string& fileName, const TextProducer& produce) {
  std::string target = fileName;
  struct stat st;
  bool exists = lstat(target.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    if (char* resolved = realpath(fileName.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
    exists = stat(target.c_str(), &st) == 0;
  }
  if (exists && S_ISDIR(st.st_mode)) return Failure(fileName, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device, pipe or terminal: written straight to, never replaced.
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Failure(fileName, errno);
    SaveResult result = SaveTextToDescriptor(fd, fileName, produce);
    if (close(fd) != 0 && result.ok) result = Failure(fileName, errno);
    return result;
  }

  const size_t slash = target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporary = directory + (directory == "." ? "/." : ".") + base + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return Failure(fileName, errno);
  auto fail = [&](int error) {
    close(fd);
    unlink(temporary.c_str());
    return Failure(fileName, error);
  };
  if (fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode()) != 0) return fail(errno);
  SaveResult written = SaveTextToDescriptor(fd, fileName, produce);
  if (!written.ok) {
    close(fd);
    unlink(temporary.c_str());
    return written;
  }
  if (fsync(fd) != 0) return fail(errno);
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Failure(fileName, error);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return Failure(fileName, error);
  }
  return {};
}

}  // namespace mox
