// In-process costs of making reports: a million directories handed over as the walk hands
// them (the records of a tree of random names) into a report model, their lines ordered for a
// display mode and the whole saved text made line by line; sorted by path and by size against
// unsorted. Nothing touches a disk, so the figures are the report's own cost.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "scan/formats/SavedAnalysis.h"
#include "scan/model/Report.h"
#include "scan/model/ReportLines.h"
#include "scan/model/ReportOrder.h"

namespace {

// A tree of count directories in the walk's order: 1000 top directories of random names
// below the root, each with its share of leaves of random names, every directory holding a
// few files.
struct Walked {
  std::vector<mox::DirectoryEntry> entries;   // in the order entered
  std::vector<mox::DirectoryRecord> records;  // in the order finished
  std::vector<bool> finishes;                 // the walk's calls: enter (false) or finish
  std::vector<std::string> names;
};

const Walked& Tree(size_t count) {
  static Walked walked;
  if (!walked.entries.empty()) return walked;
  std::mt19937 random(42);
  auto name = [&] {
    std::string text;
    for (size_t n = 4 + random() % 12; n > 0; --n)
      text.push_back("abcdefghijklmnopqrstuvwxyz_-.0123456789ABCDEF"[random() % 46]);
    return text;
  };
  constexpr size_t kTops = 1000;
  walked.names.reserve(count);
  walked.names.push_back("/home/user/");
  for (size_t i = 1; i < count; ++i) walked.names.push_back(name());
  mox::DirectoryIndex next = 0;
  walked.entries.push_back({next++, mox::kNoDirectory, walked.names[0]});
  walked.finishes.push_back(false);
  const size_t leaves = (count - 1 - kTops) / kTops;
  std::uint64_t rootBytes = 0, rootFiles = 0;
  for (size_t top = 0; top < kTops; ++top) {
    const mox::DirectoryIndex topIndex = next++;
    walked.entries.push_back({topIndex, 0, walked.names[topIndex]});
    walked.finishes.push_back(false);
    std::uint64_t bytes = 0, files = 0;
    for (size_t leaf = 0; leaf < leaves || (top == kTops - 1 && next < count); ++leaf) {
      const mox::DirectoryIndex index = next++;
      walked.entries.push_back({index, topIndex, walked.names[index]});
      walked.finishes.push_back(false);
      mox::DirectoryRecord record;
      record.index = index;
      record.parent = topIndex;
      record.name = walked.names[index];
      record.ownBytes = record.subtreeBytes = random() % 100000;
      record.ownFiles = record.subtreeFiles = random() % 20;
      walked.records.push_back(record);
      walked.finishes.push_back(true);
      bytes += record.ownBytes;
      files += record.ownFiles;
    }
    mox::DirectoryRecord record;
    record.index = topIndex;
    record.parent = 0;
    record.name = walked.names[topIndex];
    record.ownBytes = random() % 5000;
    record.ownFiles = 2;
    record.subtreeBytes = record.ownBytes + bytes;
    record.subtreeFiles = record.ownFiles + files;
    walked.records.push_back(record);
    walked.finishes.push_back(true);
    rootBytes += record.subtreeBytes;
    rootFiles += record.subtreeFiles;
  }
  mox::DirectoryRecord root;
  root.name = walked.names[0];
  root.subtreeBytes = rootBytes;
  root.subtreeFiles = rootFiles;
  walked.records.push_back(root);
  walked.finishes.push_back(true);
  return walked;
}

// Hands the tree to a report as the walk does.
void Feed(mox::Report& report, const Walked& walked) {
  size_t entry = 0, record = 0;
  for (const bool finish : walked.finishes) {
    if (finish)
      report.DirectoryFinished(walked.records[record++]);
    else
      report.DirectoryEntered(walked.entries[entry++]);
  }
}

// The whole report: the model filled, the lines ordered, the saved text made.
void BM_Report(benchmark::State& state) {
  const mox::DisplayMode mode = mox::DisplayModeOf(static_cast<int>(state.range(1)));
  const Walked& walked = Tree(static_cast<size_t>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    mox::Report report(mode);
    Feed(report, walked);
    report.Order();
    mox::WriteSavedAnalysis(report, [&](std::string_view piece) {
      bytes += piece.size();
      return true;
    });
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Report)
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 2})
    ->Args({1'000'000, 3})
    ->Unit(benchmark::kMillisecond);

// Ordering alone, on a model made once.
void BM_Order(benchmark::State& state) {
  const mox::DisplayMode mode = mox::DisplayModeOf(static_cast<int>(state.range(1)));
  mox::Report report(mode);
  Feed(report, Tree(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    std::vector<mox::LineRef> rows;
    mox::OrderLines(report.Model(), mode, rows);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Order)
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 2})
    ->Args({1'000'000, 3})
    ->Unit(benchmark::kMillisecond);

// Writing alone: the saved text of a model ordered once.
void BM_Write(benchmark::State& state) {
  mox::Report report(mox::DisplayModeOf(static_cast<int>(state.range(1))));
  Feed(report, Tree(static_cast<size_t>(state.range(0))));
  report.Order();
  size_t bytes = 0;
  for (auto _ : state) {
    mox::WriteSavedAnalysis(report, [&](std::string_view piece) {
      bytes += piece.size();
      return true;
    });
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Write)
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 2})
    ->Args({1'000'000, 3})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
