// What the writer costs on a save of a million lines (a made-up saved report, MadeReports.h,
// about 60 MB): the text saved by the writer's rules (the name followed folder by folder, a
// temporary file written, synced and renamed over the old file, whose attributes it keeps)
// against the same bytes written and synced into a file opened once, which is what any save
// must at least do. Built from two versions of the program and run in turns, it compares
// their writers; the disk's own noise is in both figures alike.
//   save_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "MadeReports.h"
#include "scan/formats/SavedAnalysis.h"

namespace {

constexpr size_t kPiece = 64 << 10;

const std::string& Text() {
  static const std::string text = bench::MadeReportText(1, 0, false);
  return text;
}

std::string TargetName() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/moxtally-save-bench-" +
         std::to_string(getpid()) + ".txt";
}

bool WriteInPieces(const std::function<bool(std::string_view)>& write) {
  const std::string_view text = Text();
  for (size_t at = 0; at < text.size(); at += kPiece)
    if (!write(text.substr(at, kPiece))) return false;
  return true;
}

// The writer replacing the report of the run before.
void BM_SaveToFile(benchmark::State& state) {
  const std::string name = TargetName();
  Text();
  for (auto _ : state) {
    if (!mox::SaveTextToFile(name, WriteInPieces).ok) state.SkipWithError("not saved");
  }
  ::unlink(name.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes into a file opened once, cut to nothing and synced each time.
void BM_WriteAndSync(benchmark::State& state) {
  const std::string name = TargetName();
  Text();
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  for (auto _ : state) {
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 ||
        !mox::SaveTextToDescriptor(fd, name, WriteInPieces).ok || ::fsync(fd) != 0)
      state.SkipWithError("not written");
  }
  ::close(fd);
  ::unlink(name.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_WriteAndSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
