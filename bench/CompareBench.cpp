// In-process costs of comparing two saved reports of about a million lines each: reading the
// two files into report models, then comparing them and writing the comparison. The
// comparison is meant to cost no more than twice the reading.
//
// The reports are made up (MadeReports.h); in the "all changed" case every directory's bytes
// differ, so a million lines are sorted and written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "MadeReports.h"
#include "scan/compare/ComparisonText.h"
#include "scan/compare/ReportComparison.h"
#include "scan/formats/ReportFileReader.h"

namespace {

using bench::kLines;
using bench::MadeReportText;

// The two files of one case, written once per process into the temporary directory.
struct ReportFiles {
  std::string older, newer;
};

ReportFiles g_files[2][2];  // by layout (path, compact) and by "all changed"

const ReportFiles& Files(int mode, bool allChanged) {
  ReportFiles& files = g_files[mode == 4][allChanged];
  if (files.older.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = std::string(tmp && *tmp ? tmp : "/tmp") + "/moxtally-compare-" +
                             std::to_string(getpid()) + "-" + std::to_string(mode) +
                             (allChanged ? "-all" : "-some");
    files.older = base + "-old.txt";
    files.newer = base + "-new.txt";
    std::ofstream(files.older, std::ios::binary) << MadeReportText(mode, 0, allChanged);
    std::ofstream(files.newer, std::ios::binary) << MadeReportText(mode, 1, allChanged);
  }
  return files;
}

mox::ReportFile Read(const std::string& name) {
  mox::ReportFileResult read = mox::LoadReportFile(name);
  if (!read.report) std::abort();
  return std::move(*read.report);
}

void BM_ReadTwoReports(benchmark::State& state) {
  const ReportFiles& files = Files(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    mox::ReportFile older = Read(files.older), newer = Read(files.newer);
    benchmark::DoNotOptimize(older.Rows().data());
    benchmark::DoNotOptimize(newer.Rows().data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kLines));
}

void BM_Compare(benchmark::State& state) {
  const ReportFiles& files = Files(static_cast<int>(state.range(0)), state.range(1) != 0);
  const mox::ReportFile older = Read(files.older), newer = Read(files.newer);
  for (auto _ : state) {
    const mox::ReportComparison comparison = mox::CompareReports(older.Model(), newer.Model());
    benchmark::DoNotOptimize(comparison.changes.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kLines));
}

void BM_Write(benchmark::State& state) {
  const ReportFiles& files = Files(static_cast<int>(state.range(0)), state.range(1) != 0);
  const mox::ReportFile older = Read(files.older), newer = Read(files.newer);
  const mox::ReportComparison comparison = mox::CompareReports(older.Model(), newer.Model());
  size_t written = 0;
  for (auto _ : state) {
    mox::WriteComparisonText(comparison, [&](std::string_view piece) {
      written += piece.size();
      return true;
    });
  }
  benchmark::DoNotOptimize(written);
}

void BM_CompareAndWrite(benchmark::State& state) {
  const ReportFiles& files = Files(static_cast<int>(state.range(0)), state.range(1) != 0);
  const mox::ReportFile older = Read(files.older), newer = Read(files.newer);
  size_t written = 0;
  for (auto _ : state) {
    const mox::ReportComparison comparison = mox::CompareReports(older.Model(), newer.Model());
    mox::WriteComparisonText(comparison, [&](std::string_view piece) {
      written += piece.size();
      return true;
    });
    state.counters["changes"] = static_cast<double>(comparison.changedDirectories);
  }
  benchmark::DoNotOptimize(written);
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kLines));
}

// Arguments: the layout's mode, and whether every directory changed.
#define COMPARE_CASES(bench) \
  BENCHMARK(bench)->Args({1, 0})->Args({4, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)
COMPARE_CASES(BM_ReadTwoReports);
COMPARE_CASES(BM_Compare);
COMPARE_CASES(BM_Write);
COMPARE_CASES(BM_CompareAndWrite);

void RemoveFiles() {
  for (const auto& layout : g_files)
    for (const ReportFiles& files : layout)
      if (!files.older.empty()) {
        std::remove(files.older.c_str());
        std::remove(files.newer.c_str());
      }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Every case's files are made and read once first, so every figure is taken in a process
  // whose memory is already in use, rather than the first ones paying for its growth.
  for (int mode : {1, 4})
    for (bool all : {false, true}) {
      const ReportFiles& files = Files(mode, all);
      Read(files.older);
      Read(files.newer);
    }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveFiles();
  return 0;
}
