// In-process costs of comparing two saved reports of about a million lines each: reading the
// two files, then comparing them and writing the comparison. The comparison is meant to
// cost no more than twice the reading.
//
// The reports are made up: top directories of 99 leaves each, the top directory with a
// subtree line, in the path layout (mode 1) or the compact layout (mode 4). The newer report
// changes one directory in a hundred, drops one in a thousand and adds as many; in the "all
// changed" case every directory's bytes differ, so a million lines are sorted and written.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ComparisonText.h"
#include "Report.h"
#include "ReportComparison.h"
#include "SavedAnalysis.h"
#include "SavedReport.h"

namespace {

constexpr size_t kLines = 1'000'000;

// The saved text of about kLines lines: version 0 the older report, 1 the newer.
std::string MadeReportText(int mode, int version, bool allChanged) {
  mox::Report report(3);  // kept in the order added: the reader does not mind the order
  size_t lines = 0;
  for (size_t top = 0; lines < kLines; ++top) {
    const std::string topPath = "/home/user/projects/p" + std::to_string(top) + "/";
    std::uint64_t childBytes = 0, childFiles = 0;
    for (size_t leaf = 0; leaf < 99; ++leaf) {
      const size_t id = top * 100 + leaf;
      if (version == 1 && id % 1000 == 7) continue;  // vanished
      std::string path = topPath + "src" + std::to_string(leaf) + "/";
      if (version == 1 && id % 1000 == 8) path = topPath + "added" + std::to_string(leaf) + "/";
      std::uint64_t bytes = (id * 2654435761u) % 10'000'000;
      if (version == 1 && (allChanged || id % 100 == 3)) bytes += 1 + (id * 40503) % 100000;
      childBytes += bytes;
      childFiles += 12;
      report.AppendLine(mox::BuildDirectoryLine(mode, path, bytes, 12));
      ++lines;
    }
    const std::uint64_t own = 4096 + top;
    if (mode == 4) {
      report.AppendLine(mox::BuildLongCompactLine(topPath, own, own + childBytes, 3));
      ++lines;
    } else {
      report.AppendLine(mox::BuildSubtreeLine(mode, topPath, own + childBytes, 3 + childFiles));
      report.AppendLine(mox::BuildDirectoryLine(mode, topPath, own, 3));
      lines += 2;
    }
  }
  return mox::SavedAnalysisText(report.Lines(), report.Fields());
}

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

mox::SavedReport Read(const std::string& name) {
  mox::SavedReportResult read = mox::ReadSavedReport(name);
  if (!read.report) std::abort();
  return std::move(*read.report);
}

void BM_ReadTwoReports(benchmark::State& state) {
  const ReportFiles& files = Files(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    mox::SavedReport older = Read(files.older), newer = Read(files.newer);
    benchmark::DoNotOptimize(older.Records().data());
    benchmark::DoNotOptimize(newer.Records().data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kLines));
}

void BM_Compare(benchmark::State& state) {
  const ReportFiles& files = Files(static_cast<int>(state.range(0)), state.range(1) != 0);
  const mox::SavedReport older = Read(files.older), newer = Read(files.newer);
  for (auto _ : state) {
    const mox::ReportComparison comparison = mox::CompareReports(older, newer);
    benchmark::DoNotOptimize(comparison.changes.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kLines));
}

void BM_Write(benchmark::State& state) {
  const ReportFiles& files = Files(static_cast<int>(state.range(0)), state.range(1) != 0);
  const mox::SavedReport older = Read(files.older), newer = Read(files.newer);
  const mox::ReportComparison comparison = mox::CompareReports(older, newer);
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
  const mox::SavedReport older = Read(files.older), newer = Read(files.newer);
  size_t written = 0;
  for (auto _ : state) {
    const mox::ReportComparison comparison = mox::CompareReports(older, newer);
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
