// A saved analysis read back into a report file (ReportFile.h): the tree of the directories
// its records name, each with the figures its lines hold, built through the report model's
// builder (ReportModel.h), the lines in the order of the file, and its mask section. It reads
// what the desktop program's Save command and moxtally-report write, in every layout: the
// path, size and unsorted layouts save records of one shape, "(" bytes ")  [" files "]  " path
// and the trailer "  " (directory), "**" (subtree) or "  *Access Denied*  " (denied); the
// compact layout saves its lines whole, path first, padded to 40, then "(" own bytes ")  ["
// files "]" or "(" own ")  [" subtree "]  [" files "]". Shown in a report window with its rows
// and display mode, and saved again, the model gives back the file's bytes. The line after the
// records that says how a report's files were counted (CountingLine.h) gives its counting;
// without it, a report was counted by default.
//
// Lenient where the format leaves room: widths are minimum widths, so a number or path of any
// length reads right; CR LF line ends, or LF in a file that holds no CR LF at all; a last
// line without its line end; empty lines; a UTF-8 byte-order mark in front; records whose
// trailing blanks an editor trimmed; any title line in front of the mask lines; the first line
// of a partial report (kPartialReportLine, SavedAnalysis.h); records of only part of a tree
// (the directories above them are then named by the paths alone). Strict
// where a wrong reading would give wrong figures: each record must have its exact separators
// and trailer and a path ending in '/', numbers must be grouped as the report groups them and
// fit 64 bits, a file of CR LF lines may not end a line with LF alone, mask lines must follow
// their form in slot order, and nothing else may follow them; a line refused is named with
// what was expected there. The report's root (its shortest path) may have its lines once only: a
// second root line is a report starting again, as in a report concatenated with itself. Sums the
// report implies (all directories' bytes and files, and a path's figures where the report holds it
// twice) stop at the largest figure (ByteSums.h). A file with a NUL byte is binary data and read no
// further. A path is kept exactly as written (a name with \xHH escapes keeps them); a path the file
// holds twice (two names written alike) is two directories of that path.
#pragma once

#include <string>

#include "scan/formats/ReportFile.h"

namespace mox {

// Reads the saved analysis from its bytes. Throws std::bad_alloc when memory runs out.
ReportFileResult ParseSavedReport(std::string text);

}  // namespace mox
