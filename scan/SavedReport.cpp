// Reading a saved analysis back; see SavedReport.h for what is lenient and what is strict.
#include "SavedReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace mox {
namespace {

// Loads a saved analysis into memory and checks it line by line, refusing the whole text at the
// first line that fits no known form. ReadSavedReport fetches the bytes and ParseSavedReport runs
// a parser over them once. Lines are tried as records, full form before compact form, until a
// title switches the parser to mask lines for good. Records keep offsets into the one stored text
// instead of copies of their paths, so text and records must stay together.
constexpr std::string_view kSubtreeTrailer = "**";
constexpr std::string_view kDeniedTrailer = "  *Access Denied*  ";
constexpr std::string_view kDirectoryTrailer = "  ";
constexpr std::string_view kMaskPrefix = "Mask #";
constexpr std::string_view kMaskPattern = "     Pattern : ";
constexpr std::string_view kMaskSpace = "     Space (bytes) : ";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Tests before multiplying, so value never wraps. With value 1844674407370955161 the digit 5 still
// fits and gives the 64-bit maximum, while 6 lowers the limit to 1844674407370955160 and is
// refused, leaving value as it was.
bool AddDigit(std::uint64_t& value, char digit) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const auto d = static_cast<std::uint64_t>(digit - '0');
  if (value > (kMax - d) / 10) return false;
  value = value * 10 + d;
  return true;
}

std::string_view SkipBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

// A number field: blanks (the right alignment), then digits, grouped in threes by commas
// when grouped is set. The whole field must be the number.
bool ParseNumberField(std::string_view field, bool grouped, std::uint64_t& value) {
  field = SkipBlanks(field);
  if (field.empty()) return false;
  value = 0;
  size_t run = 0;  // digits since the last comma
  bool comma = false;
  for (const char c : field) {
    if (IsDigit(c)) {
      // A grouped field may not run past three digits without a comma: "1,234" passes, "1234"
      // fails here at its fourth digit, and "12,34" fails at the final check because its last
      // group has two.
      if (!AddDigit(value, c) || (grouped && ++run > 3)) return false;
    } else if (grouped && c == ',' && run > 0 && (!comma || run == 3)) {
      comma = true;
      run = 0;
    } else {
      return false;
    }
  }
  return !grouped || !comma || run == 3;
}

bool ConsumePrefix(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// Reads back over a number field that ends just before `end` and is opened by `open`; returns
// the position of `open`, or npos. Only digits, commas and the aligning blanks may stand
// between them.
size_t FieldStartBefore(std::string_view line, size_t end, char open) {
  // Only the outline is checked here; whether there are digits at all and whether the commas stand
  // right is left to ParseNumberField.
  size_t at = end;
  while (at > 0 && (IsDigit(line[at - 1]) || line[at - 1] == ',')) --at;
  while (at > 0 && line[at - 1] == ' ') --at;
  if (at == 0 || line[at - 1] != open) return std::string_view::npos;
  return at - 1;
}

}  // namespace

// Splits the text into lines and gives each to the record, title or mask reader in turn.
class SavedReportParser {
 public:
  // The text moves into the report before any parsing, and paths are recorded as offsets, which
  // stay valid when the report is moved out later.
  explicit SavedReportParser(std::string text) { report_.text_ = std::move(text); }

  SavedReportResult Run() {
    const std::string_view text(report_.text_);
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
      return NotSaved(LineOf(nul));
    // A file that holds CR LF anywhere ends its lines with CR LF, and a lone LF belongs to
    // its line; a file without any takes LF as its line end.
    const bool crlf = text.find("\r\n") != std::string_view::npos;
    const std::string_view lineEnd = crlf ? "\r\n" : "\n";
    std::uint64_t number = 0;
    for (size_t start = 0; start < text.size();) {
      // The last line may lack its line end; it then runs to the end of the text.
      size_t end = text.find(lineEnd, start);
      const size_t next = end == std::string_view::npos ? text.size() : end + lineEnd.size();
      if (end == std::string_view::npos) end = text.size();
      ++number;
      if (!TakeLine(text, start, end - start, number, next)) return NotSaved(number);
      start = next;
    }
    // An empty text, or one of empty lines only, passes the loop without a refusal and is turned
    // down here.
    if (report_.records_.empty() && !report_.hasMaskSection_) return NotSaved(1);
    SavedReportResult result;
    // This empties the parser's report, so Run serves for one call.
    result.report = std::move(report_);
    return result;
  }

 private:
  enum class Section { Records, Masks };

  std::uint64_t LineOf(size_t offset) const {
    std::string_view text(report_.text_);
    std::uint64_t line = 1;
    for (size_t at = text.find('\n'); at < offset; at = text.find('\n', at + 1)) ++line;
    return line;
  }

  static SavedReportResult NotSaved(std::uint64_t line) {
    SavedReportResult result;
    result.failure = SavedReportResult::Failure::NotSavedReport;
    result.line = line;
    return result;
  }

  bool TakeLine(std::string_view text, size_t offset, size_t length, std::uint64_t number,
                size_t next) {
    const std::string_view line = text.substr(offset, length);
    // Read before previousEmpty_ is overwritten with the state of the current line.
    const bool afterEmptyLine = previousEmpty_;
    previousEmpty_ = line.empty();
    if (line.empty()) return true;
    if (section_ == Section::Masks) return TakeMaskLine(line);
    SavedRecord record;
    bool parsed = ParseRecord(line, record);
    // The record is reset because a failed ParseRecord may already have filled in numbers or a
    // kind.
    if (!parsed) parsed = ParseCompactLine(line, record = SavedRecord{});
    if (parsed) {
      record.lineNumber = number;
      // The parsers count from the start of the line; this makes the offset count from the start
      // of the text.
      record.pathOffset += offset;
      report_.records_.push_back(record);
      return true;
    }
    // The mask section starts with its title, after an empty line and before mask 1's line.
    const std::string_view following = text.substr(next, text.find('\n', next) - next);
    // The title's wording is free, as the writer takes it from its caller, so only its
    // surroundings identify it. On the last line, following is empty and the line is refused.
    if (!afterEmptyLine || !following.starts_with("Mask #1 ")) return false;
    section_ = Section::Masks;
    report_.hasMaskSection_ = true;
    return true;
  }

  // "(" bytes ")  [" files "]  " path trailer.
  static bool ParseRecord(std::string_view line, SavedRecord& record) {
    // As an example, "( 1,234)  [ 5]  /usr/lib**" gives 1234 bytes, 5 files, the kind Subtree and
    // the path "/usr/lib".
    std::string_view rest = line;
    if (!ConsumePrefix(rest, "(")) return false;
    const size_t close = rest.find(')');
    if (close == std::string_view::npos ||
        !ParseNumberField(rest.substr(0, close), true, record.bytes))
      return false;
    rest.remove_prefix(close);
    if (!ConsumePrefix(rest, ")  [")) return false;
    const size_t bracket = rest.find(']');
    if (bracket == std::string_view::npos ||
        !ParseNumberField(rest.substr(0, bracket), false, record.files))
      return false;
    rest.remove_prefix(bracket);
    if (!ConsumePrefix(rest, "]  ")) return false;
    // The order of the trailers matters: the denied one also ends in two blanks, so testing for a
    // plain directory first would leave "*Access Denied*" in the path.
    if (rest.ends_with(kSubtreeTrailer)) {
      record.kind = LineKind::Subtree;
      rest.remove_suffix(kSubtreeTrailer.size());
    } else if (rest.ends_with(kDeniedTrailer)) {
      record.kind = LineKind::Denied;
      rest.remove_suffix(kDeniedTrailer.size());
    } else if (rest.ends_with(kDirectoryTrailer)) {
      record.kind = LineKind::Directory;
      rest.remove_suffix(kDirectoryTrailer.size());
    } else {
      return false;
    }
    return SetPath(line, rest, record);
  }

  // path padded to 40, "(" own ")  [" files "]" or "(" own ")  [" subtree "]  [" files "]";
  // read from the right, since the path may hold any character.
  static bool ParseCompactLine(std::string_view line, SavedRecord& record) {
    if (!line.ends_with(']')) return false;
    // Take "/a" padded to 40, then "(5)  [7]  [2]". The last field opens at 50 and holds 2 files;
    // close becomes 47, a ']', so 7 is the subtree size; close then becomes 42, and the own size 5
    // opens at 40, where the path's column ends.
    size_t open = FieldStartBefore(line, line.size() - 1, '[');
    if (open == std::string_view::npos ||
        !ParseNumberField(line.substr(open + 1, line.size() - 2 - open), false, record.files) ||
        open < 3 || line.substr(open - 2, 2) != "  ")
      return false;
    // The check for open < 3 above keeps this subtraction from wrapping.
    size_t close = open - 3;
    if (line[close] == ']') {
      open = FieldStartBefore(line, close, '[');
      if (open == std::string_view::npos ||
          !ParseNumberField(line.substr(open + 1, close - open - 1), true, record.subtreeBytes) ||
          open < 3 || line.substr(open - 3, 3) != ")  ")
        return false;
      record.hasSubtreeBytes = true;
      close = open - 3;
    }
    if (line[close] != ')') return false;
    open = FieldStartBefore(line, close, '(');
    if (open == std::string_view::npos ||
        !ParseNumberField(line.substr(open + 1, close - open - 1), true, record.bytes))
      return false;
    record.kind = LineKind::Compact;
    std::string_view path = line.substr(0, open);
    // For a path of blanks only, npos + 1 is 0, and SetPath refuses the empty result.
    path = path.substr(0, path.find_last_not_of(' ') + 1);  // the padding to 40
    return SetPath(line, path, record);
  }

  // The path must be a view into line itself, since its offset is the distance between the two
  // data pointers.
  static bool SetPath(std::string_view line, std::string_view path, SavedRecord& record) {
    if (path.empty() || path.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    record.pathOffset = static_cast<std::uint64_t>(path.data() - line.data());
    record.pathLength = static_cast<std::uint32_t>(path.size());
    return true;
  }

  // "Mask #" slot "     Pattern : " mask padded to 10 "     Space (bytes) : " bytes.
  bool TakeMaskLine(std::string_view line) {
    std::string_view rest = line;
    // The slot is read as a single digit, from 1 to kMaskCount.
    if (!ConsumePrefix(rest, kMaskPrefix) || rest.empty() || rest[0] < '1' ||
        rest[0] > '0' + static_cast<int>(kMaskCount))
      return false;
    const int slot = rest[0] - '0';
    rest.remove_prefix(1);
    // Slots must rise but may skip, as the writer leaves out empty ones: 1 then 3 passes, a
    // repeated 1 does not.
    if (slot <= lastMaskSlot_ || !ConsumePrefix(rest, kMaskPattern)) return false;
    // Searched from the right, so a mask that holds this very text is still split at the real
    // separator.
    const size_t space = rest.rfind(kMaskSpace);
    std::uint64_t bytes = 0;
    if (space == std::string_view::npos ||
        !ParseNumberField(rest.substr(space + kMaskSpace.size()), true, bytes))
      return false;
    std::string_view mask = rest.substr(0, space);
    mask = mask.substr(0, mask.find_last_not_of(' ') + 1);
    if (mask.empty() || mask.size() > kMaxMaskLength) return false;
    const auto index = static_cast<size_t>(slot - 1);
    report_.masks_[index] = std::string(mask);
    report_.maskBytes_[index] = bytes;
    lastMaskSlot_ = slot;
    return true;
  }

  SavedReport report_;
  Section section_ = Section::Records;
  bool previousEmpty_ = false;
  int lastMaskSlot_ = 0;
};

// Takes the record with the shortest path, as a directory's path is shorter than those below it.
// Among equals the first one wins, and without records the result is empty.
std::string_view SavedReport::Root() const {
  const SavedRecord* shortest = nullptr;
  for (const SavedRecord& record : records_)
    if (!shortest || record.pathLength < shortest->pathLength) shortest = &record;
  return shortest ? Path(*shortest) : std::string_view();
}

SavedReportResult ParseSavedReport(std::string text) {
  return SavedReportParser(std::move(text)).Run();
}

SavedReportResult ReadSavedReport(const std::string& fileName) {
  SavedReportResult failed;
  failed.failure = SavedReportResult::Failure::Unreadable;
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    failed.error = errno;
    return failed;
  }
  struct stat st;
  // Opening a directory read-only succeeds, so it has to be turned away separately.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    failed.error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    return failed;
  }
  std::string text;
  constexpr size_t kChunk = 1 << 20;
  // Each pass grows the text by a full chunk before reading, even the last one that finds the end.
  // The extra chunk covers that, so a file of the stated size is read without moving the text.
  if (S_ISREG(st.st_mode)) text.reserve(static_cast<size_t>(st.st_size) + kChunk);
  for (;;) {
    const size_t had = text.size();
    text.resize(had + kChunk);
    const ssize_t n = read(fd, text.data() + had, kChunk);
    if (n < 0 && errno == EINTR) {
      text.resize(had);
      continue;
    }
    if (n < 0) {
      failed.error = errno;
      close(fd);
      return failed;
    }
    text.resize(had + static_cast<size_t>(n));
    // A NUL settles the outcome, so the rest is not read; the parser finds the same NUL and
    // reports its line.
    if (n == 0 || std::memchr(text.data() + had, '\0', static_cast<size_t>(n))) break;
  }
  close(fd);
  return ParseSavedReport(std::move(text));
}

}  // namespace mox
