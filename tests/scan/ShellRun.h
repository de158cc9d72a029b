// Running moxtally-report (or any command) through the shell in a test, with its standard
// output and error caught in files of a scratch tree and no standard input.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "TempTree.h"

namespace mox::test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ShellRun {
  int status = -1;
  std::string out, err;
};

// Runs a shell command with its standard output and error caught in files of scratch.
inline ShellRun Shell(const std::string& command, const TempTree& scratch) {
  const std::string out = scratch.Path("stdout"), err = scratch.Path("stderr");
  const int status =
      std::system(("(" + command + ") >'" + out + "' 2>'" + err + "' </dev/null").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

// The command, quoted for the shell, and a blank: Report() + "--version".
inline std::string Report() {
  return std::string("'") + MOXTALLY_REPORT_BINARY + "' ";
}

}  // namespace mox::test
