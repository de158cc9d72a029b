#!/usr/bin/env bash
# Compares moxtally-report with du, ncdu, gdu and the bare parallel walk (floorwalk, from the
# shared benchmark references) side by side in one run, warm cache, on /usr and on generated
# trees of 100 thousand and a million files, then the desktop program's whole scan run with
# moxtally-report (desktop_scan_bench), what the window chrome costs to paint (chrome_bench)
# and the comparison of two saved reports (compare-reports.sh), and writes the figures to
# bench/RESULTS.md.
#   bash scripts/install-deps.sh --bench && bash bench/compare-tools.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
work=${MOXTALLY_BENCH_DIR:-/tmp/moxtally-bench}
mkdir -p "$work"

bash scripts/build.sh build >/dev/null
report="$repo/build/bin/moxtally-report"
floor_source="$repo/../shared/bench/floorwalk.cpp"
floorwalk="$work/floorwalk"
if [[ -f "$floor_source" ]]; then
  g++ -O2 -std=c++17 -pthread "$floor_source" -o "$floorwalk"
else
  floorwalk=""
fi

for n in 100000 1000000; do
  [[ -d "$work/tree$n" ]] || "$repo/build/bin/make_tree" "$work/tree$n" "$n"
done

results="$repo/bench/RESULTS.md"
{
  echo "# Benchmark figures"
  echo
  echo "Made by \`bench/compare-tools.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, warm cache;"
  echo "wall times from hyperfine (mean of repeated runs)."
  echo
} >"$results"

median_of() {  # hyperfine JSON -> median seconds of command N
  python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][int(sys.argv[2])]['median'])" "$1" "$2"
}

for root in /usr "$work/tree100000" "$work/tree1000000"; do
  commands=(
    "$report --output /dev/null $root"
    "$report --threads 1 --output /dev/null $root"
    "du -sx --apparent-size $root"
    "ncdu -0 -x -o /dev/null $root"
    "gdu -n -x -p $root"
  )
  [[ -n "$floorwalk" ]] && commands+=("$floorwalk $root" "$floorwalk $root 1")
  json="$work/$(basename "$root").json"
  hyperfine -N -w 2 -r 7 --export-json "$json" --export-markdown "$work/table.md" "${commands[@]}" >/dev/null
  files=$(find "$root" -xdev -not -type d | wc -l)
  {
    echo "## $root ($files files)"
    echo
    cat "$work/table.md"
    echo
    all=$(median_of "$json" 0)
    one=$(median_of "$json" 1)
    du=$(median_of "$json" 2)
    gdu=$(median_of "$json" 4)
    python3 - "$all" "$one" "$du" "$gdu" "$files" "${floorwalk:+$(median_of "$json" 5)}" <<'PY'
import sys
allc, one, du, gdu, files = map(float, sys.argv[1:6])
print(f"- all cores / gdu: {allc / gdu:.2f} (target at most 0.8)")
if len(sys.argv) > 6 and sys.argv[6]:
    print(f"- all cores / floorwalk: {allc / float(sys.argv[6]):.2f} (target within 2.5)")
print(f"- one thread / du: {one / du:.2f} (target at most 1.1)")
print(f"- time per file, all cores: {allc / files * 1e9:.0f} ns; one thread: {one / files * 1e9:.0f} ns")
PY
    peak=$( { /usr/bin/time -f "%M" "$report" --output /dev/null "$root" >/dev/null; } 2>&1 | tail -1)
    echo "- peak memory, all cores: $((peak / 1024)) MiB"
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
    "$repo/build/bin/desktop_scan_bench" /usr 7 2>/dev/null
    echo '```'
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
} >>"$results"
echo "wrote $results"
