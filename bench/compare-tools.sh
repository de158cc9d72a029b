#!/usr/bin/env bash
# Compares moxtally-report with du, ncdu, gdu and the bare parallel walk (floorwalk, from the
# shared benchmark references) side by side in one run, warm cache, on /usr and on generated
# trees of 100 thousand and a million files; then deep chains of 20,000 and 100,000
# directories against du, and a tree of a million directories (the memory a directory takes);
# combs of 20,000 and 100,000 levels, whose every level the walk enters again (comb.sh);
# the desktop program's whole scan run with moxtally-report (desktop-scans.sh) on /usr and on
# the trees hardest for its interface, what the window chrome costs to paint (chrome_bench),
# the comparison of two saved reports (compare-reports.sh), what is counted and what counting
# each file once costs (counting.sh), the export in ncdu's format against the plain report and
# ncdu -o (ncdu-export.sh), and whole reports sorted against unsorted (report_bench); and
# writes the figures to bench/RESULTS.md, as medians and ratios.
#   bash scripts/install-deps.sh --bench && bash bench/compare-tools.sh
# MOXTALLY_BENCH_BASELINE=/path/to/an/older/moxtally-report adds that build to the runs, for
# figures before and after a change measured side by side, and shows that its reports and
# this build's are byte for byte the same (identical-reports.sh).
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
for depth in 20000 100000; do
  [[ -d "$work/chain$depth" ]] || "$repo/build/bin/make_tree" --chain "$work/chain$depth" "$depth"
done
[[ -d "$work/dirs1000000" ]] || "$repo/build/bin/make_tree" --directories "$work/dirs1000000" 1000000

# The tables name the programs as anyone would type them: this build as moxtally-report, an
# older one as baseline, wherever their builds lie.
plain_names() {
  local edits=(-e "s|$report|moxtally-report|g")
  [[ -z "$baseline" ]] || edits+=(-e "s|$baseline|baseline|g")
  sed "${edits[@]}" "$1"
}

results="$repo/bench/RESULTS.md"
# Figures of earlier builds, from their heading on, stay at the end of the file.
earlier="$work/RESULTS-earlier.md"
if [[ -f "$results" ]]; then sed -n '/^## Earlier figures/,$p' "$results" >"$earlier"; else : >"$earlier"; fi
{
  echo "# Benchmark figures"
  echo
  echo "Made by \`bench/compare-tools.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, warm cache;"
  echo "wall times from hyperfine ($runs runs after 2 warm-ups), ratios of medians;"
  echo "\`baseline\` is the older build given as MOXTALLY_BENCH_BASELINE, where there is one."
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
    plain_names "$work/table.md"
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
    print(f"- all cores / floorwalk: {allc / float(floor):.2f}{target('at most 1.15')}")
print(f"- all cores / gdu: {allc / gdu:.2f}{target('at most 0.5')}")
print(f"- one thread / du: {one / du:.2f}{target('at most 0.9')}")
if base_all:
    print(f"- all cores / the baseline build: {allc / float(base_all):.2f}; "
          f"one thread: {one / float(base_one):.2f}")
print(f"- time per file, all cores: {allc / files * 1e9:.0f} ns; one thread: {one / files * 1e9:.0f} ns")
PY
    echo "- peak memory, all cores (median of 5): $(peak_mib "$report" --output /dev/null "$root") MiB" \
      "${targets:+(target at most 16)}"
    if [[ "$root" == /usr ]]; then
      # Every mode with masks: what the byte-identical check runs, sorting included.
      for mode in 2 3 4; do
        echo "- mode $mode with five masks: peak memory $(peak_mib "$report" -m $mode --mask .so \
          --mask .h --mask py --mask a --mask .gz --output /dev/null "$root") MiB"
      done
    fi
    if [[ -n "$baseline" ]]; then
      echo "- peak memory of the baseline build: $(peak_mib "$baseline" --output /dev/null "$root") MiB"
    fi
    echo
  } >>"$results"
done
# /usr again, in pairs (A B A B ...), each ratio taken pair by pair, which holds on a machine
# whose speed drifts: against the bare walk, and against the baseline build.
if [[ -n "$floorwalk" ]]; then
  commands=("$report --output /dev/null /usr" "$floorwalk /usr")
  if [[ -n "$baseline" ]]; then commands+=("$baseline --output /dev/null /usr"); fi
  python3 "$repo/bench/paired-times.py" 30 3 "$work/usr-pairs.json" "${commands[@]}"
  {
    echo "## /usr in pairs of runs"
    echo
    echo "\`bench/paired-times.py\`, 30 rounds after 3 warm-ups; min, median, max:"
    echo
    echo '```'
    python3 "$repo/bench/paired-times.py" --summary "$work/usr-pairs.json"
    echo '```'
    echo
    echo "A is this build, B the bare walk (floorwalk), C the baseline build (target: A/B wall"
    echo "at most 1.15 against the bare walk)."
    echo
  } >>"$results"
fi

# Deep chains, one file a level: the report streamed to /dev/null, against du.
for depth in 20000 100000; do
  chain="$work/chain$depth"
  runs_here=$([[ $depth == 20000 ]] && echo 5 || echo 3)
  commands=("$report --output /dev/null $chain" "du -sx $chain")
  if [[ -n "$baseline" && $depth == 20000 ]]; then commands+=("$baseline --output /dev/null $chain"); fi
  json="$work/chain$depth.json"
  hyperfine -N -w 1 -r "$runs_here" --export-json "$json" --export-markdown "$work/table.md" \
    "${commands[@]}" >/dev/null || true
  {
    echo "## A chain of $depth directories, one file a level"
    echo
    plain_names "$work/table.md"
    echo
    python3 - "$(median_of "$json" 0)" "$(median_of "$json" 1)" "$depth" <<'PY'
import sys
report, du, depth = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
note = " (target at most 3)" if depth == "20000" else ""
print(f"- moxtally-report / du -sx: {report / du:.2f}{note}")
PY
    limit=$([[ $depth == 20000 ]] && echo 64 || echo 128)
    echo "- peak memory (median of 5): $(peak_mib "$report" --output /dev/null "$chain") MiB (target at most $limit)"
    if [[ -n "$baseline" && $depth == 20000 ]]; then
      echo "- peak memory of the baseline build: $(peak_mib "$baseline" --output /dev/null "$chain") MiB"
    fi
    echo
  } >>"$results"
done

# A million directories: the memory a directory takes beyond its name.
million="$work/dirs1000000"
{
  echo "## A million directories"
  echo
  python3 - "$(peak_mib "$report" --output /dev/null "$million")" \
    "$(peak_mib "$report" --output /dev/null "$repo/tests")" \
    "$(find "$million" -xdev -type d -printf '%f\n' | wc -lc)" <<'PY'
import sys
peak, empty = float(sys.argv[1]), float(sys.argv[2])
dirs, chars = map(int, sys.argv[3].split())
names = (chars - dirs) / dirs
per = (peak - empty) * 1048576 / dirs - names
print(f"- moxtally-report's peak memory: {peak:.1f} MiB ({empty:.1f} MiB for a small tree); "
      f"{dirs} directories of {names:.1f} bytes of name on average")
print(f"- memory a directory takes beyond its name: {per:.0f} bytes (target at most 160)")
PY
  if [[ -n "$baseline" ]]; then
    echo "- peak memory of the baseline build: $(peak_mib "$baseline" --output /dev/null "$million") MiB"
  fi
  echo
} >>"$results"

# The desktop program's scan run on /usr and on the trees hardest for its interface.
if [[ -x "$repo/build/bin/desktop_scan_bench" ]]; then
  { bash "$repo/bench/desktop-scans.sh"; echo; } >>"$results"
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
  echo
  bash "$repo/bench/ncdu-export.sh"
  echo
  bash "$repo/bench/comb.sh"
} >>"$results"
{
  echo "## Sorted reports against unsorted"
  echo
  echo "A million directories of random names handed over as the walk hands them, their lines ordered"
  echo "and the whole saved text made (report_bench BM_Report; ordering alone: BM_Order; medians of 5):"
  echo
  echo '```'
  "$repo/build/bin/report_bench" --benchmark_filter='BM_(Report|Order)/1000000' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/report_bench.json" 2>/dev/null
  python3 - "$work/report_bench.json" <<'PY'
import json, sys
rows = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
for empty, tree in ((0, "random sizes"), (1, "nine leaves in ten empty")):
    path, size, unsorted = (rows[f"BM_Report/1000000/{m}/{empty}"] for m in (1, 2, 3))
    order = {m: rows[f"BM_Order/1000000/{m}/{empty}"] for m in (1, 2, 3)}
    print(f"{tree}:")
    print(f"  sorted by path: {path:7.1f} ms (ordering {order[1]:.1f} ms)")
    print(f"  sorted by size: {size:7.1f} ms (ordering {order[2]:.1f} ms)")
    print(f"  unsorted:       {unsorted:7.1f} ms (ordering {order[3]:.1f} ms)")
    print(f"  sorted by path / unsorted: {path / unsorted:.2f} (target at most 1.5)")
    print(f"  sorted by size / unsorted: {size / unsorted:.2f} (target at most 1.5)")
PY
  echo '```'
} >>"$results"
if [[ -n "$baseline" ]]; then
  { echo; bash "$repo/bench/identical-reports.sh" "$baseline" "$work/tree100000"; } >>"$results" ||
    echo "reports differ from the baseline's: see $results" >&2
fi
if [[ -s "$earlier" ]]; then { echo; cat "$earlier"; } >>"$results"; fi
echo "wrote $results"
