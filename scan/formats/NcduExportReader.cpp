// Reading ncdu's JSON export; see NcduExportReader.h.
//
// A hand-written pull reader over a buffer that is refilled from the file: one byte of look-
// ahead is all the format needs. The tree is read in a loop that keeps the open directories on
// a stack; a value of a field it does not know is skipped with a stack of the containers it is
// in, so neither nests on the call stack.
#include "scan/formats/NcduExportReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <vector>

#include "scan/sinks/ByteSums.h"
#include "scan/sinks/FileTally.h"

namespace mox {
namespace {

constexpr size_t kChunk = 1 << 20;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsWhitespace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

// The input: a buffer of the bytes read so far that have not been taken, refilled from the
// file as they are.
class Input {
 public:
  Input(int fd, std::string start) : fd_(fd), buffer_(std::move(start)) {}

  // The next byte, or -1 at the end of the input (or where reading failed: Error()).
  int Peek() {
    if (at_ == buffer_.size()) [[unlikely]] {
      if (!Fill()) return -1;
    }
    return static_cast<unsigned char>(buffer_[at_]);
  }
  void Take() { ++at_; }
  // The bytes in the buffer from the next one on (empty at the end of the buffer).
  std::string_view Buffered() const { return std::string_view(buffer_).substr(at_); }
  void Take(size_t count) { at_ += count; }

  std::uint64_t Offset() const { return base_ + at_; }
  // The line of the next byte, from 1. Asked for at positions that only move forward, so the
  // line ends are counted once each, from where the last call counted to.
  std::uint64_t Line() {
    CountLinesTo(at_);
    return lines_ + 1;
  }
  int Error() const { return error_; }

 private:
  void CountLinesTo(size_t end) {
    if (end <= counted_) return;
    lines_ += static_cast<std::uint64_t>(
        std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(counted_),
                   buffer_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    counted_ = end;
  }

  // Out of line, so that Peek stays small enough to be inlined everywhere.
  [[gnu::noinline]] bool Fill() {
    if (fd_ < 0 || ended_) return false;
    CountLinesTo(buffer_.size());
    base_ += buffer_.size();
    buffer_.resize(kChunk);
    at_ = 0;
    counted_ = 0;
    for (;;) {
      const ssize_t got = read(fd_, buffer_.data(), kChunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) error_ = errno;
        ended_ = true;
        buffer_.clear();
        return false;
      }
      buffer_.resize(static_cast<size_t>(got));
      return true;
    }
  }

  int fd_;
  std::string buffer_;
  size_t at_ = 0;
  std::uint64_t base_ = 0;   // the offset of buffer_[0] in the input
  size_t counted_ = 0;       // the line ends in buffer_ before this are counted in lines_
  std::uint64_t lines_ = 0;  // line ends counted
  bool ended_ = false;
  int error_ = 0;
};

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

ExportStart LooksLikeNcduExport(std::string_view start, bool complete) {
  // UTF-8's byte-order mark, which an editor may have put in front.
  size_t at = start.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
  if (at == 0 && !start.empty() && kUtf8ByteOrderMark.starts_with(start))
    return complete ? ExportStart::No : ExportStart::NeedMore;
  const auto skipWhitespace = [&] {
    while (at < start.size() && IsWhitespace(static_cast<unsigned char>(start[at]))) ++at;
  };
  const auto undecided = [&] { return complete ? ExportStart::No : ExportStart::NeedMore; };
  skipWhitespace();
  if (at == start.size()) return undecided();
  if (start[at++] != '[') return ExportStart::No;
  skipWhitespace();
  if (at == start.size()) return undecided();
  if (!IsDigit(static_cast<unsigned char>(start[at]))) return ExportStart::No;
  while (at < start.size() && IsDigit(static_cast<unsigned char>(start[at]))) ++at;
  skipWhitespace();
  if (at == start.size()) return undecided();
  return start[at] == ',' ? ExportStart::Yes : ExportStart::No;
}

// Reads the export item by item into the sinks; see NcduExportReader.h.
class NcduExportParser {
 public:
  NcduExportParser(Input& input, ReportSink& report, const MaskTexts& masks,
                   const FileCounting& counting, FileSink* files)
      : in_(input),
        report_(report),
        files_(files),
        sums_(report.Sums()),
        tally_(masks, counting, sums_) {}

  ReportFileResult Run() {
    if (!ReadExport()) {
      if (in_.Error() != 0) {
        ReportFileResult failed;
        failed.format = ReportFileFormat::NcduExport;
        failed.failure = ReportFileResult::Failure::Unreadable;
        failed.error = in_.Error();
        return failed;
      }
      return std::move(failure_);
    }
    ReportFileResult result;
    result.format = ReportFileFormat::NcduExport;
    return result;
  }

 private:
  using Failure = ReportFileResult::Failure;

  // The fields of an info object that count.
  struct Info {
    bool hasName = false;
    std::uint64_t apparentBytes = 0, allocatedBytes = 0;
    std::uint64_t device = 0, inode = 0, links = 1;
    bool hasDevice = false, hasInode = false;
    bool hardLinked = false;  // "hlnkc"
    bool notRegular = false;  // "notreg"
    bool readError = false, excluded = false;
    // Excluded as a walk leaves out a mount point: another file system, or a kernel's.
    bool otherFileSystem = false;
    bool byPattern = false;  // excluded as a walk leaves out a name that matches a pattern
  };
  // A directory being read.
  struct Frame {
    DirectoryIndex index = 0;
    size_t nameAt = 0;  // where its name starts in names_
    std::uint64_t device = 0;
    OwnFigures own;
    std::uint64_t childBytes = 0, childFiles = 0;  // the subtrees of its subdirectories
    bool denied = false;
  };

  bool Fail(std::string reason, Failure failure = Failure::DamagedExport) {
    return FailAt(in_.Offset(), in_.Line(), std::move(reason), failure);
  }
  bool FailAt(std::uint64_t offset, std::uint64_t line, std::string reason,
              Failure failure = Failure::DamagedExport) {
    failure_.failure = failure;
    failure_.format = ReportFileFormat::NcduExport;
    failure_.offset = offset;
    failure_.line = line;
    failure_.reason = std::move(reason);
    return false;
  }
  // The input ended where more was due (or could not be read further: Run says so).
  bool Ended() {
    if (in_.Error() == 0) Fail(in_.Offset() == 0 ? "the file is empty" : "the export ends early");
    return false;
  }

  void SkipWhitespace() {
    for (int c = in_.Peek(); IsWhitespace(c); c = in_.Peek()) in_.Take();
  }

  // Takes c after any whitespace; what: what is missing, for the message.
  bool Expect(char c, const char* what) {
    SkipWhitespace();
    const int next = in_.Peek();
    if (next == c) {
      in_.Take();
      return true;
    }
    return next < 0 ? Ended() : Fail(std::string("expected ") + what);
  }

  bool ReadExport() {
    if (in_.Buffered().starts_with(kUtf8ByteOrderMark)) in_.Take(kUtf8ByteOrderMark.size());
    if (!Expect('[', "'['")) return false;
    std::uint64_t major = 0, minor = 0;
    SkipWhitespace();
    const std::uint64_t versionAt = in_.Offset(), versionLine = in_.Line();
    if (!Version(major) || !Expect(',', "',' after the major version")) return false;
    if (major != 1)
      return FailAt(versionAt, versionLine,
                    "major version " + std::to_string(major) + " of the format (this reads 1)");
    SkipWhitespace();
    if (!Version(minor) || !Expect(',', "',' after the minor version")) return false;
    SkipWhitespace();
    if (in_.Peek() != '{') return in_.Peek() < 0 ? Ended() : Fail("expected the metadata object");
    if (!SkipValue() || !Expect(',', "',' after the metadata")) return false;
    if (!Expect('[', "'[' opening the root directory")) return false;
    if (!Tree()) return false;
    if (!Expect(']', "']' closing the export")) return false;
    SkipWhitespace();
    if (in_.Peek() >= 0) return Fail("expected the end of the export");
    return in_.Error() == 0;
  }

  bool Version(std::uint64_t& version) {
    const std::uint64_t at = in_.Offset(), line = in_.Line();
    bool isNull = false;
    if (!WholeNumber(version, isNull, false)) return false;
    if (version > 10000) return FailAt(at, line, "expected a version number from 0 to 10000");
    return true;
  }

  // The directories and their items, from the root's info object on (its '[' taken).
  bool Tree() {
    if (!Directory(true)) return false;
    while (!frames_.empty() || skipDepth_ > 0) {
      SkipWhitespace();
      const int c = in_.Peek();
      if (c == ']') {
        in_.Take();
        if (!CloseDirectory()) return false;
      } else if (c == ',') {
        in_.Take();
        SkipWhitespace();
        const int item = in_.Peek();
        if (item == '[') {
          in_.Take();
          if (!Directory(false)) return false;
        } else if (item == '{') {
          if (!File()) return false;
        } else {
          return item < 0 ? Ended() : Fail("expected '[' (a directory) or '{' (a file)");
        }
      } else {
        return c < 0 ? Ended() : Fail("expected ',' or ']'");
      }
    }
    return true;
  }

  bool Directory(bool root) {
    SkipWhitespace();
    const std::uint64_t at = in_.Offset(), line = in_.Line();
    Info info;
    if (!ReadInfo(info)) return false;
    if (skipDepth_ > 0) {
      ++skipDepth_;
      return true;
    }
    const std::string_view name = name_;
    if (root) {
      if (name.empty() || name.find('\0') != std::string_view::npos)
        return FailAt(at, line, "the root directory's name is empty or holds NUL");
    } else if (name.empty() || name == "." || name == ".." ||
               name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
      return FailAt(at, line, "a directory's name is empty, \".\", \"..\" or holds '/' or NUL");
    }
    const DirectoryIndex parent = frames_.empty() ? kNoDirectory : frames_.back().index;
    if (!root && info.excluded) {  // left out with everything in it
      if (info.otherFileSystem && files_) files_->MountPointLeftOut(parent, name);
      if (info.byPattern && files_) files_->NameExcluded(parent, name);
      skipDepth_ = 1;
      skipClosesFrame_ = false;
      return true;
    }
    if (nextIndex_ == kNoDirectory) throw std::bad_alloc();  // more than any memory holds
    Frame frame;
    frame.index = nextIndex_++;
    frame.device = info.hasDevice || frames_.empty() ? info.device : frames_.back().device;
    frame.nameAt = names_.size();
    frame.denied = info.readError;
    if (root && !name_.ends_with('/')) name_.push_back('/');
    names_.append(name_);
    if (root && files_) files_->WalkStarted(frame.device);
    report_.DirectoryEntered({frame.index, parent, name_});
    frames_.push_back(frame);
    if (info.readError) {  // what it lists counts nothing
      skipDepth_ = 1;
      skipClosesFrame_ = true;
    }
    return true;
  }

  bool CloseDirectory() {
    if (skipDepth_ > 0 && (--skipDepth_ > 0 || !skipClosesFrame_)) return true;
    const Frame frame = frames_.back();
    frames_.pop_back();
    DirectoryRecord record;
    record.index = frame.index;
    record.parent = frames_.empty() ? kNoDirectory : frames_.back().index;
    record.name = std::string_view(names_).substr(frame.nameAt);
    record.denied = frame.denied;
    if (!frame.denied) {
      record.ownBytes = frame.own.bytes;
      record.ownFiles = frame.own.files;
      record.subtreeBytes = SaturatingSum(frame.own.bytes, frame.childBytes);
      record.subtreeFiles = SaturatingSum(frame.own.files, frame.childFiles);
    }
    sums_.shownFileCount = sums_.fileCount;
    report_.DirectoryFinished(record);
    names_.resize(frame.nameAt);
    if (frames_.empty()) return true;
    Frame& parent = frames_.back();
    AddSaturating(parent.childBytes, record.subtreeBytes);
    AddSaturating(parent.childFiles, record.subtreeFiles);
    return true;
  }

  bool File() {
    Info info;
    if (!ReadInfo(info)) return false;
    if (skipDepth_ > 0) return true;
    Frame& frame = frames_.back();
    if (info.excluded) {
      if (info.byPattern && files_) files_->NameExcluded(frame.index, name_);
      return true;
    }
    // Its identity is known only with its inode; an old export marks its links with hlnkc.
    const std::uint64_t links = !info.hasInode    ? 1
                                : info.hardLinked ? std::max<std::uint64_t>(info.links, 2)
                                                  : info.links;
    const FileEntry file{name_,
                         info.apparentBytes,
                         info.allocatedBytes,
                         info.inode,
                         info.hasDevice ? info.device : frame.device,
                         links,
                         !info.notRegular};
    if (files_) files_->FileListed(frame.index, file);
    tally_.Count(file, frame.own);
    return true;
  }

  // An info object; its name goes to name_.
  bool ReadInfo(Info& info) {
    SkipWhitespace();
    const std::uint64_t at = in_.Offset(), line = in_.Line();
    if (in_.Peek() != '{') return in_.Peek() < 0 ? Ended() : Fail("expected '{'");
    in_.Take();
    SkipWhitespace();
    if (in_.Peek() == '}') {
      in_.Take();
    } else {
      for (;;) {
        SkipWhitespace();
        if (in_.Peek() != '"') return in_.Peek() < 0 ? Ended() : Fail("expected a field name");
        if (!String(&key_) || !Expect(':', "':'")) return false;
        if (!Field(info)) return false;
        SkipWhitespace();
        const int c = in_.Peek();
        if (c != ',' && c != '}') return c < 0 ? Ended() : Fail("expected ',' or '}'");
        in_.Take();
        if (c == '}') break;
      }
    }
    if (!info.hasName) return FailAt(at, line, "an item without a name");
    return true;
  }

  bool Field(Info& info) {
    SkipWhitespace();
    bool isNull = false;
    if (key_ == "name") {
      if (in_.Peek() != '"')
        return in_.Peek() < 0 ? Ended() : Fail("expected the name as a string");
      info.hasName = true;
      return String(&name_);
    }
    if (key_ == "asize") return WholeNumber(info.apparentBytes, isNull);
    if (key_ == "dsize") return WholeNumber(info.allocatedBytes, isNull);
    if (key_ == "dev") {
      if (!WholeNumber(info.device, isNull)) return false;
      info.hasDevice = !isNull;
      return true;
    }
    if (key_ == "ino") {
      if (!WholeNumber(info.inode, isNull)) return false;
      info.hasInode = !isNull;
      return true;
    }
    if (key_ == "nlink") {
      if (!WholeNumber(info.links, isNull)) return false;
      if (isNull) info.links = 1;
      return true;
    }
    if (key_ == "hlnkc") return Flag(info.hardLinked);
    if (key_ == "notreg") return Flag(info.notRegular);
    if (key_ == "read_error") return Flag(info.readError);
    if (key_ == "excluded") {
      // A reason ("otherfs", "pattern", "kernfs", ...); null or false: not excluded.
      const int c = in_.Peek();
      info.excluded = c != 'n' && c != 'f';
      if (c != '"') return SkipValue();
      if (!String(&key_)) return false;
      info.otherFileSystem = key_ == "otherfs" || key_ == "othfs" || key_ == "kernfs";
      info.byPattern = key_ == "pattern";
      return true;
    }
    return SkipValue();
  }

  // A whole number of 0 or more that fits 64 bits, or null (with nullAllowed).
  bool WholeNumber(std::uint64_t& value, bool& isNull, bool nullAllowed = true) {
    SkipWhitespace();
    int c = in_.Peek();
    if (nullAllowed && c == 'n') {
      isNull = true;
      value = 0;
      return Literal("null");
    }
    if (!IsDigit(c)) return c < 0 ? Ended() : Fail("expected a whole number of 0 or more");
    value = 0;
    for (; IsDigit(c); c = in_.Peek()) {
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (value > (kLargestSum - digit) / 10)
        return Fail("a number past 18,446,744,073,709,551,615");
      value = value * 10 + digit;
      in_.Take();
    }
    if (c == '.' || c == 'e' || c == 'E') return Fail("expected a whole number of 0 or more");
    return true;
  }

  bool Flag(bool& value) {
    const int c = in_.Peek();
    if (c == 't') {
      value = true;
      return Literal("true");
    }
    value = false;
    if (c == 'f') return Literal("false");
    if (c == 'n') return Literal("null");
    return c < 0 ? Ended() : Fail("expected true or false");
  }

  bool Literal(std::string_view word) {
    for (const char expected : word) {
      const int c = in_.Peek();
      if (c != static_cast<unsigned char>(expected))
        return c < 0 ? Ended() : Fail("expected " + std::string(word));
      in_.Take();
    }
    return true;
  }

  // A string from its opening quote; decoded into out, when given.
  bool String(std::string* out) {
    in_.Take();  // the opening quote
    if (out) out->clear();
    for (;;) {
      std::string_view run = in_.Buffered();
      size_t plain = 0;
      while (plain < run.size() && run[plain] != '"' && run[plain] != '\\' && run[plain] != '\0')
        ++plain;
      if (out) out->append(run.substr(0, plain));
      in_.Take(plain);
      const int c = in_.Peek();
      if (c < 0) return Ended();
      if (c == '\0') return Fail("a NUL byte");
      if (c != '"' && c != '\\') continue;  // the buffer ran out and was filled again
      in_.Take();
      if (c == '"') return true;
      if (!Escape(out)) return false;
    }
  }

  // The escape after a backslash.
  bool Escape(std::string* out) {
    const int c = in_.Peek();
    char plain;
    switch (c) {
      case '"':
      case '\\':
      case '/':
        plain = static_cast<char>(c);
        break;
      case 'b':
        plain = '\b';
        break;
      case 'f':
        plain = '\f';
        break;
      case 'n':
        plain = '\n';
        break;
      case 'r':
        plain = '\r';
        break;
      case 't':
        plain = '\t';
        break;
      case 'u': {
        in_.Take();
        std::uint32_t code = 0;
        if (!HexUnit(code)) return false;
        if (code >= 0xD800 && code <= 0xDBFF && in_.Peek() == '\\') {
          // A pair of surrogates is one character beyond the first 65,536.
          in_.Take();
          if (in_.Peek() != 'u') {
            if (out) AppendUtf8(*out, code);
            return Escape(out);
          }
          in_.Take();
          std::uint32_t low = 0;
          if (!HexUnit(low)) return false;
          if (low >= 0xDC00 && low <= 0xDFFF) {
            if (out) AppendUtf8(*out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
            return true;
          }
          if (out) AppendUtf8(*out, code);
          code = low;
        }
        // A lone low surrogate from U+DC80 on stands for a byte that is not UTF-8, as some
        // programs write such a byte; any other lone surrogate is kept as its three bytes.
        if (out) {
          if (code >= 0xDC80 && code <= 0xDCFF)
            out->push_back(static_cast<char>(code & 0xFF));
          else
            AppendUtf8(*out, code);
        }
        return true;
      }
      default:
        return c < 0 ? Ended() : Fail("an unknown escape in a string");
    }
    in_.Take();
    if (out) out->push_back(plain);
    return true;
  }

  bool HexUnit(std::uint32_t& code) {
    for (int i = 0; i < 4; ++i) {
      const int c = in_.Peek();
      std::uint32_t digit;
      if (c >= '0' && c <= '9')
        digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return c < 0 ? Ended() : Fail("expected four hexadecimal digits after \\u");
      code = code * 16 + digit;
      in_.Take();
    }
    return true;
  }

  bool SkipNumber() {
    if (in_.Peek() == '-') in_.Take();
    const auto digits = [&] {
      if (!IsDigit(in_.Peek())) return false;
      while (IsDigit(in_.Peek())) in_.Take();
      return true;
    };
    if (!digits()) return in_.Peek() < 0 ? Ended() : Fail("expected a number");
    if (in_.Peek() == '.') {
      in_.Take();
      if (!digits()) return in_.Peek() < 0 ? Ended() : Fail("expected a number");
    }
    if (in_.Peek() == 'e' || in_.Peek() == 'E') {
      in_.Take();
      if (in_.Peek() == '+' || in_.Peek() == '-') in_.Take();
      if (!digits()) return in_.Peek() < 0 ? Ended() : Fail("expected a number");
    }
    return true;
  }

  // Any JSON value, checked for its form, nested as deep as it may be.
  bool SkipValue() {
    std::string open;    // the containers the value is in: '[' or '{'
    bool member = true;  // the next thing is a value (or an object's key and value)
    for (;;) {
      SkipWhitespace();
      if (member) {
        if (!open.empty() && open.back() == '{') {
          if (in_.Peek() != '"') return in_.Peek() < 0 ? Ended() : Fail("expected a field name");
          if (!String(nullptr) || !Expect(':', "':'")) return false;
          SkipWhitespace();
        }
        const int c = in_.Peek();
        if (c == '[' || c == '{') {
          in_.Take();
          open.push_back(static_cast<char>(c));
          SkipWhitespace();
          const int close = c == '[' ? ']' : '}';
          if (in_.Peek() == close) {
            in_.Take();
            open.pop_back();
            member = false;
          }
          continue;
        }
        bool ok;
        if (c == '"')
          ok = String(nullptr);
        else if (c == 't')
          ok = Literal("true");
        else if (c == 'f')
          ok = Literal("false");
        else if (c == 'n')
          ok = Literal("null");
        else if (c == '-' || IsDigit(c))
          ok = SkipNumber();
        else
          return c < 0 ? Ended() : Fail("expected a value");
        if (!ok) return false;
        member = false;
        continue;
      }
      if (open.empty()) return true;
      const int c = in_.Peek();
      const int close = open.back() == '[' ? ']' : '}';
      if (c == ',') {
        in_.Take();
        member = true;
      } else if (c == close) {
        in_.Take();
        open.pop_back();
      } else {
        return c < 0 ? Ended()
                     : Fail(std::string("expected ',' or '") + static_cast<char>(close) + "'");
      }
    }
  }

  Input& in_;
  ReportSink& report_;
  FileSink* const files_;
  ReportSums& sums_;
  FileTally tally_;
  ReportFileResult failure_;
  std::vector<Frame> frames_;
  std::string names_;  // the names of the directories in frames_, one after the other
  DirectoryIndex nextIndex_ = 0;
  // Arrays being skipped: those of a directory left out, or of one that could not be read
  // (then its frame is finished when they close: skipClosesFrame_).
  std::uint64_t skipDepth_ = 0;
  bool skipClosesFrame_ = false;
  std::string key_;
  std::string name_;
};

ReportFileResult ReadNcduExport(int fd, std::string start, ReportSink& report,
                                const MaskTexts& masks, const FileCounting& counting,
                                FileSink* files) {
  Input input(fd, std::move(start));
  return NcduExportParser(input, report, masks, counting, files).Run();
}

ReportFileResult ParseNcduExport(std::string_view text, ReportSink& report, const MaskTexts& masks,
                                 const FileCounting& counting, FileSink* files) {
  Input input(-1, std::string(text));
  return NcduExportParser(input, report, masks, counting, files).Run();
}

}  // namespace mox
