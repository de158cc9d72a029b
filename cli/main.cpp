// moxtally-report: walks a directory tree with the scan engine into a report model (or reads a
// saved report or an ncdu export into one as if its tree had been walked), orders its lines and
// writes the saved analysis to standard output or a file line by line (or with --top N the N
// largest subtrees), or with --format ncdu writes the tree's export in ncdu's format as it walks
// (or reads an export), or with --compare compares a saved report (or an ncdu export) with a
// newer one or with a directory. Exit status: 0 written, 1 a report could not be read or
// written, the directory could not be read or memory ran out (nothing is written then) or a
// directory below it could not be read for a reason other than permission (the rest is
// written), 2 a usage error or a file that is not a saved report (or not one that serves), 130
// interrupted. The run itself is ReportCommand's, with the engine's walk.
#include "ReportCommand.h"

int main(int argc, char** argv) {
  return mox::cli::RunReportCommand(argc, argv, MOXTALLY_VERSION, mox::ScanDirectory);
}
