// Writes the two made-up saved reports of about a million lines (MadeReports.h, the path
// layout) that bench/compare-command.sh compares: OLD, and NEW with one directory in a hundred
// changed, or with every directory changed when "all" is given.
//   make_reports OLD NEW [all]
#include <cstdio>
#include <cstring>
#include <fstream>

#include "MadeReports.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "all") != 0)) {
    std::fputs("usage: make_reports OLD NEW [all]\n", stderr);
    return 2;
  }
  const bool allChanged = argc == 4;
  for (int version = 0; version < 2; ++version) {
    std::ofstream out(argv[1 + version], std::ios::binary);
    out << bench::MadeReportText(1, version, allChanged);
    if (!out.flush()) {
      std::fprintf(stderr, "make_reports: cannot write %s\n", argv[1 + version]);
      return 1;
    }
  }
  return 0;
}
