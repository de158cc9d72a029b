#!/usr/bin/env bash
# Compares moxtally-report with du, ncdu, gdu and the bare parallel walk (floorwalk, from the
# shared benchmark references) side by side in one run, warm cache, on /usr and on generated
# trees of 100 thousand and a million files; then the desktop program's whole scan run with
# moxtally-report (desktop_scan_bench), what the window chrome costs to paint (chrome_bench),
# the comparison of two saved reports (compare-reports.sh), what is counted and what counting
# each file once costs (counting.sh), and the sorted report list against the unsorted one
# (report_bench); and writes the figures to bench/RESULTS.md, as medians and ratios.
#   bash scripts/install-deps.sh --bench && bash bench/compare-tools.sh
# MOXTALLY_BENCH_BASELINE=/path/to/an/older/moxtally-report adds that build to the runs, for
# figures before and after a change measured side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
work=${MOXTALLY_BENCH_DIR:-/tmp/moxtally-bench}
runs=${MOXTALLY_BENCH_RUNS:-11}
baseline=${MOXTALLY_BENCH_BASELINE:-}
mkdir -p "$work"

bash scripts/build.sh build >/dev/null
report="$repo/build/bin/moxtally-report"
# The shared benchmark references lie beside the checkout (or beside its worktree folder).
floorwalk=""
for floor_source in "$repo/../shared/bench/floorwalk.cpp" "$repo/../../shared/bench/floorwalk.cpp"; do
  if [[ -f "$floor_source" ]]; then
    floorwalk="$work/floorwalk"
    g++ -O2 -std=c++17 -pthread "$floor_source" -o "$floorwalk"
    break
  fi
done

for n in 100000 1000000; do
  [[ -d "$work/tree$n" ]] || "$repo/build/bin/make_tree" "$work/tree$n" "$n"
done

results="$repo/bench/RESULTS.md"
{
  echo "# Benchmark figures"
  echo
  echo "Made by \`bench/compare-tools.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, warm cache;"
  echo "wall times from hyperfine ($runs runs after 2 warm-ups), ratios of medians."
  echo
} >"$results"

median_of() {  # hyperfine JSON -> median seconds of command N
  python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]['median'])" "$1" "$2"
}

peak_mib() {  # median peak resident memory of five runs, MiB
  for _ in 1 2 3 4 5; do
    { /usr/bin/time -f "%M" "$@" >/dev/null; } 2>&1 | tail -1
  done | sort -n | sed -n 3p | awk '{printf "%.1f", $1 / 1024}'
}

for root in /usr "$work/tree100000" "$work/tree1000000"; do
  commands=(
    "$report --output /dev/null $root"
    "$report --threads 1 --output /dev/null $root"
    "du -sx --apparent-size $root"
    "ncdu -0 -x -o /dev/null $root"
    "gdu -n -x -p $root"
  )
  if [[ -n "$floorwalk" ]]; then
    commands+=("$floorwalk $root" "$floorwalk $root 1")
  fi
  if [[ -n "$baseline" ]]; then
    commands+=("$baseline --output /dev/null $root" "$baseline --threads 1 --output /dev/null $root")
  fi
  json="$work/$(basename "$root").json"
  hyperfine -N -w 2 -r "$runs" --export-json "$json" --export-markdown "$work/table.md" "${commands[@]}" >/dev/null
  files=$(find "$root" -xdev -not -type d | wc -l)
  {
    echo "## $root ($files files)"
    echo
    cat "$work/table.md"
    echo
    floor_median="" base_all="" base_one=""
    if [[ -n "$floorwalk" ]]; then floor_median=$(median_of "$json" 5); fi
    if [[ -n "$baseline" ]]; then
      offset=$([[ -n "$floorwalk" ]] && echo 7 || echo 5)
      base_all=$(median_of "$json" "$offset")
      base_one=$(median_of "$json" $((offset + 1)))
    fi
    # The targets are set for /usr; the generated trees show how the figures hold elsewhere.
    targets=$([[ "$root" == /usr ]] && echo 1 || echo "")
    python3 - "$(median_of "$json" 0)" "$(median_of "$json" 1)" "$(median_of "$json" 2)" \
      "$(median_of "$json" 4)" "$files" "$floor_median" "$base_all" "$base_one" "$targets" <<'PY'
import sys
allc, one, du, gdu, files = map(float, sys.argv[1:6])
floor, base_all, base_one, targets = sys.argv[6:10]
def target(text):
    return f" (target {text})" if targets else ""
if floor:
    print(f"- all cores / floorwalk: {allc / float(floor):.2f}{target('at most 1.3')}")
print(f"- all cores / gdu: {allc / gdu:.2f}{target('at most 0.5')}")
print(f"- one thread / du: {one / du:.2f}{target('at most 0.9')}")
if base_all:
    print(f"- all cores / the baseline build: {allc / float(base_all):.2f}; "
          f"one thread: {one / float(base_one):.2f}")
print(f"- time per file, all cores: {allc / files * 1e9:.0f} ns; one thread: {one / files * 1e9:.0f} ns")
PY
    echo "- peak memory, all cores (median of 5): $(peak_mib "$report" --output /dev/null "$root") MiB" \
      "${targets:+(target at most 16)}"
    if [[ -n "$baseline" ]]; then
      echo "- peak memory of the baseline build: $(peak_mib "$baseline" --output /dev/null "$root") MiB"
    fi
    echo
  } >>"$results"
done
if [[ -x "$repo/build/bin/desktop_scan_bench" ]]; then
  {
    echo "## The desktop program's scan run"
    echo
    echo "From the double click on Path to \"Finished.\", headless, against moxtally-report in the same run:"
    echo
    echo '```'
    "$repo/build/bin/desktop_scan_bench" /usr 11 2>/dev/null
    echo '```'
    echo
  } >>"$results"
fi
if [[ -x "$repo/build/bin/chrome_bench" ]]; then
  {
    echo "## The window chrome"
    echo
    echo "One full paint of the button bar, a pressed button redrawn, the child-window frame, the bubble moved to the next button (headless):"
    echo
    echo '```'
    "$repo/build/bin/chrome_bench" 2>/dev/null | grep '^BM_'
    echo '```'
    echo
  } >>"$results"
fi
{
  echo
  bash "$repo/bench/compare-reports.sh"
  echo
  bash "$repo/bench/counting.sh"
} >>"$results"
{
  echo "## Sorted report lists"
  echo
  echo "A million directory lines added in random order (report_bench, medians of 5):"
  echo
  echo '```'
  "$repo/build/bin/report_bench" --benchmark_filter='BM_SortedReport/1000000|BM_UnsortedReportAtTop' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/report_bench.json" 2>/dev/null
  python3 - "$work/report_bench.json" <<'PY'
import json, sys
rows = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
sorted_ms = rows["BM_SortedReport/1000000"]
unsorted_ms = rows["BM_UnsortedReportAtTop/1000000"]
print(f"sorted:   {sorted_ms:7.1f} ms")
print(f"unsorted: {unsorted_ms:7.1f} ms")
print(f"sorted / unsorted: {sorted_ms / unsorted_ms:.2f} (target at most 2)")
PY
  echo '```'
} >>"$results"
echo "wrote $results"
