// In-process costs of building reports: lines, the sorted list, and the saved text.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Report.h"
#include "SavedAnalysis.h"

namespace {

std::vector<std::string> RandomPaths(size_t count) {
  std::mt19937 random(42);
  std::vector<std::string> paths;
  paths.reserve(count);
  for (size_t i = 0; i < count; ++i)
    paths.push_back("/usr/share/" + std::to_string(random() % 1000) + "/" +
                    std::to_string(random() % 1000) + "/" + std::to_string(i) + "/");
  return paths;
}

// Directory paths in the order a walk finishes them: children before their parent.
std::vector<std::string> WalkOrderPaths(size_t count) {
  std::vector<std::string> paths;
  paths.reserve(count);
  for (size_t a = 0; paths.size() < count; ++a) {
    const std::string top = "/home/user/projects/p" + std::to_string(a) + "/";
    for (size_t b = 0; b < 99 && paths.size() < count; ++b)
      paths.push_back(top + "src" + std::to_string(b) + "/");
    paths.push_back(top);
  }
  return paths;
}

// A sorted report of N directory lines with their subtree lines, in the walk's order.
void BM_SortedReportWalkOrder(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(1));
  const auto paths = WalkOrderPaths(static_cast<size_t>(state.range(0)) / 2);
  for (auto _ : state) {
    mox::Report report(mode);
    std::uint64_t size = 0;
    for (const auto& path : paths) {
      size = size * 6364136223846793005ull + 1442695040888963407ull;
      report.AppendLine(mox::BuildSubtreeLine(mode, path, (size >> 20) + 1000, 9));
      report.AppendLine(mox::BuildDirectoryLine(mode, path, size >> 50, 7));
    }
    benchmark::DoNotOptimize(report.Lines().At(0));  // the first read settles the order
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedReportWalkOrder)
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 2})
    ->Unit(benchmark::kMillisecond);

// A sorted report of N directory lines, added in random order: the worst case.
void BM_SortedReport(benchmark::State& state) {
  const auto paths = RandomPaths(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    mox::Report report(1);
    for (const auto& path : paths) report.AppendLine(mox::BuildDirectoryLine(1, path, 12345, 7));
    benchmark::DoNotOptimize(report.Lines().At(0));  // the first read settles the order
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedReport)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_UnsortedReportAtTop(benchmark::State& state) {
  const auto paths = RandomPaths(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    mox::Report report(3);
    for (const auto& path : paths)
      report.InsertLineAtTop(mox::BuildDirectoryLine(3, path, 12345, 7));
    benchmark::DoNotOptimize(report.Lines().At(0));  // the first read settles the order
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnsortedReportAtTop)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_SavedText(benchmark::State& state) {
  mox::Report report(1);
  for (const auto& path : RandomPaths(static_cast<size_t>(state.range(0))))
    report.AppendLine(mox::BuildDirectoryLine(1, path, 12345, 7));
  (void)report.Lines().At(0);  // settle the order before timing the writer alone
  for (auto _ : state) {
    size_t bytes = 0;
    mox::WriteSavedAnalysis(report.Lines(), report.Fields(), [&](std::string_view piece) {
      bytes += piece.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavedText)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
