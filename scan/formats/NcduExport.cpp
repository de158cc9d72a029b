// Writing ncdu's JSON export as the walk goes; see NcduExport.h.
#include "scan/formats/NcduExport.h"

#include <charconv>

#include "scan/walk/WalkRoot.h"

namespace mox {
namespace {

// The buffer is handed to the writer in pieces of about this size.
constexpr size_t kPieceSize = 256 << 10;

// The largest 64-bit value has 20 digits, so the buffer suffices. to_chars writes no terminating
// NUL, hence the append by range.
void AppendNumber(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Starts with a comma, so another field must already stand in the object; AppendInfo puts the name
// first for this. The key is written without escaping.
void AppendField(std::string& out, std::string_view key, std::uint64_t value) {
  out.append(",\"").append(key).append("\":");
  AppendNumber(out, value);
}

// The name and both sizes of an item, its info object left open. A size of 0 is left out, as
// ncdu leaves it out: readers take a missing size for 0.
void AppendInfo(std::string& out, std::string_view name, std::uint64_t apparent,
                std::uint64_t allocated) {
  out.append("{\"name\":");
  AppendJsonString(out, name);
  if (apparent != 0) AppendField(out, "asize", apparent);
  if (allocated != 0) AppendField(out, "dsize", allocated);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t plain = 0;  // the bytes from here on need no escape until the next one that does
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F) continue;
    // Plain bytes are copied as one run when an escape interrupts them, and the last run after the
    // loop.
    out.append(text.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  }
  out.append(text.substr(plain));
  out.push_back('"');
}

std::string ExportRootName(std::string_view path) {
  std::string name = AbsoluteRoot(path);
  if (name.size() > 1) name.pop_back();
  return name;
}

NcduExport::NcduExport(NcduExportInfo info, std::function<bool(std::string_view)> write)
    : info_(std::move(info)), write_(std::move(write)) {}

// Must come before the root is entered: the root's item carries this device, and each file's
// device is compared with it.
void NcduExport::WalkStarted(std::uint64_t rootDevice) {
  rootDevice_ = rootDevice;
}

// A directory's info object stays open after it is entered, so that DirectoryFinished can still
// add a field. Whatever is written next inside or after it has to close it first; a second call
// does nothing.
void NcduExport::CloseInfo() {
  if (!infoOpen_) return;
  out_.push_back('}');
  infoOpen_ = false;
}

// Called at the end of each walk event, so a piece can exceed kPieceSize by the text of the last
// one.
void NcduExport::WriteSoon() {
  if (out_.size() >= kPieceSize) Flush();
}

void NcduExport::DirectoryEntered(const DirectoryEntry& entry) {
  // Only the root has no parent. Its entry also opens the outer array with the version and
  // metadata, which DirectoryFinished closes with the root.
  if (entry.parent == kNoDirectory) {
    out_.append("[1,2,{\"progname\":\"moxtally-report\",\"progver\":");
    AppendJsonString(out_, info_.programVersion);
    out_.append(",\"timestamp\":");
    out_.append(std::to_string(info_.timestamp));
    out_.append("},\n[");
    AppendInfo(out_, ExportRootName(entry.name), 0, 0);
    AppendField(out_, "dev", rootDevice_);
  } else {
    CloseInfo();
    out_.append(",\n[");
    AppendInfo(out_, entry.name, 0, 0);
  }
  infoOpen_ = true;
  WriteSoon();
}

void NcduExport::FileListed(DirectoryIndex, const FileEntry& file) {
  CloseInfo();
  out_.append(",\n");
  AppendInfo(out_, file.name, file.apparentBytes, file.allocatedBytes);
  // The inode serves to recognize further names of the same file, so a file with a single name
  // goes without it.
  if (file.links > 1) {
    AppendField(out_, "ino", file.inode);
    out_.append(",\"hlnkc\":true");
    AppendField(out_, "nlink", file.links);
  }
  if (!file.regular) out_.append(",\"notreg\":true");
  // A file without this field is read back with the device of its directory.
  if (file.device != rootDevice_) AppendField(out_, "dev", file.device);
  out_.push_back('}');
  WriteSoon();
}

void NcduExport::MountPointLeftOut(DirectoryIndex, std::string_view name) {
  CloseInfo();
  // Written as a directory array holding nothing but its info object, opened and closed here
  // because no DirectoryFinished call is relied on for it.
  out_.append(",\n[");
  AppendInfo(out_, name, 0, 0);
  out_.append(",\"excluded\":\"otherfs\"}]");
  WriteSoon();
}

// As ncdu writes a name its --exclude leaves out: the name alone, neither stat'ed nor entered.
void NcduExport::NameExcluded(DirectoryIndex, std::string_view name) {
  CloseInfo();
  out_.append(",\n{\"name\":");
  AppendJsonString(out_, name);
  out_.append(",\"excluded\":\"pattern\"}");
  WriteSoon();
}

void NcduExport::DirectoryFinished(const DirectoryRecord& record) {
  // The mark fits only while the directory's own info object is open, which means that no item has
  // been written since it was entered.
  if (infoOpen_ && record.denied) out_.append(",\"read_error\":true");
  CloseInfo();
  out_.push_back(']');
  if (record.parent == kNoDirectory) out_.append("]\n");
  WriteSoon();
}

bool NcduExport::Flush() {
  // After a failed write nothing more is handed over, but the buffer is still emptied, so it does
  // not grow until the pump's Stop takes effect.
  if (!failed_ && !out_.empty()) failed_ = !write_(out_);
  out_.clear();
  return !failed_;
}

NcduExportResult ExportTree(const std::string& root, NcduExportInfo info, ScanOptions options,
                            const std::function<bool(std::string_view)>& write,
                            const TreeWalk& walk) {
  NcduExportResult result;
  NcduExport exporter(std::move(info), write);
  // Replaces any pump and file sink the caller had set in options; the copy taken by value leaves
  // the caller's own untouched.
  options.pump = &exporter;
  options.files = &exporter;
  result.totals = walk(root, exporter, options);
  // Returns without flushing, so text still in the buffer is dropped; pieces handed over earlier
  // stay written.
  if (result.totals.rootError != 0 || result.totals.outOfMemory) return result;
  // This last flush also reports a write that failed during the walk.
  result.writeFailed = !exporter.Flush();
  return result;
}

}  // namespace mox
