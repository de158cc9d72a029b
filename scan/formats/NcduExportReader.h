// Reading ncdu's JSON export (what ncdu -o, gdu -o and moxtally-report --format ncdu write)
// as a source of the calls a walk makes (ReportSink.h, FileSink.h), as if the tree it
// describes had been walked: each directory is entered and, once everything in it is read,
// finished with its record, in the export's depth-first order; each file is handed over as it
// comes and counted by the rule every source shares (FileTally.h), with the masks and counting
// it is given: apparent sizes ("asize") or allocated ones ("dsize"); a file with several names (an
// "ino" with an "nlink" above 1, or "hlnkc") once, at its first name in the export's order, by
// its device and inode (a device is the nearest "dev" on the way down), or at every name. A
// directory's own size counts nothing. A directory marked "excluded" (another file system, a
// pattern) is left out with everything in it, as a walk leaves out a mount point (and handed
// over as one, when it is on another file system), and so is an excluded file; a directory
// marked "read_error" is a directory that could not be read: 0 bytes, 0 files, whatever the
// export lists in it. Names are bytes: JSON escapes are decoded (a \u escape to UTF-8), any
// other byte is taken as it is; the report escapes control bytes when it shows them, as for a
// walk.
//
// Streamed: the input is read in pieces and each item taken as it comes, directories kept on
// a stack of their own (no recursion, so any depth reads) and files never kept, so reading is
// linear in the input and memory in its directories. Strict where a wrong reading would give
// wrong figures: the format's structure, sizes and identities as whole numbers that fit 64
// bits, a directory's name (not empty, not "." or "..", no '/' below the root), sums that fit
// 64 bits; unknown fields of any kind are skipped, as the format allows for additions. A
// failure names the byte offset (from 0) and the line of the first byte out of the format;
// the sinks have then heard of the items before it. Caller: ReportFileReader.h.
#pragma once

#include <string>
#include <string_view>

#include "scan/formats/ReportFile.h"
#include "scan/sinks/FileCounting.h"
#include "scan/sinks/FileSink.h"
#include "scan/sinks/ReportSink.h"

namespace mox {

enum class ExportStart {
  Yes,       // the bytes start as an export does: whitespace, '[', a number, a comma
  No,        // they do not
  NeedMore,  // too few bytes to tell
};
// Whether a file whose first bytes are start is an ncdu export (complete: start is all of it).
ExportStart LooksLikeNcduExport(std::string_view start, bool complete);

// Reads an export from fd, whose first bytes (read already) are start, to its end, into report
// and files (when given), its files counted with masks and counting; fd is left open. Throws
// std::bad_alloc when memory runs out.
ReportFileResult ReadNcduExport(int fd, std::string start, ReportSink& report,
                                const MaskTexts& masks, const FileCounting& counting,
                                FileSink* files = nullptr);

// Reads an export held in memory.
ReportFileResult ParseNcduExport(std::string_view text, ReportSink& report,
                                 const MaskTexts& masks = {}, const FileCounting& counting = {},
                                 FileSink* files = nullptr);

}  // namespace mox
