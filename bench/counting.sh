#!/usr/bin/env bash
# Checks what moxtally-report counts against find and du, and times counting each file once
# against counting every name (and against an older build, run by run in turn with it: see
# bench/paired-times.py), on /usr and on a tree of
# hard-link snapshots (a generated tree of 250 thousand files and three `cp -al` copies of
# it, as rsnapshot or Back In Time keep them); prints a section of bench/RESULTS.md. With
# --update it writes that section into bench/RESULTS.md in place of its previous one;
# bench/compare-tools.sh appends it when it writes the whole file.
#   bash scripts/install-deps.sh --bench && bash bench/counting.sh [--update]
# MOXTALLY_BENCH_BASELINE=/path/to/an/older/moxtally-report times that build beside this one.
#
# The checks: a root's total is the sum of the apparent sizes of the distinct files (all but
# directories, each inode once) that find lists; with --disk-usage it is du's figure less the
# directories' own blocks; with --count-links the sum over every name.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
update=""
if [[ "${1:-}" == "--update" ]]; then update=1; fi
trees=${MOXTALLY_BENCH_DIR:-/tmp/moxtally-bench}
runs=${MOXTALLY_BENCH_RUNS:-31}
one_thread_runs=${MOXTALLY_BENCH_ONE_THREAD_RUNS:-11}
baseline=${MOXTALLY_BENCH_BASELINE:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$trees"

bash scripts/build.sh build >/dev/null
report="$repo/build/bin/moxtally-report"
snapshots="$trees/snapshots"
if [[ ! -d "$snapshots/day3" ]]; then
  rm -rf "$snapshots"
  mkdir -p "$snapshots"
  "$repo/build/bin/make_tree" "$snapshots/day0" 250000
  for day in 1 2 3; do cp -al "$snapshots/day0" "$snapshots/day$day"; done
fi

# A root's subtree total in a report of the path layout (its directory line when it has no
# subtree line).
total_of() {  # root, command...
  local root=$1
  shift
  "$@" --output "$work/report.txt" "$root"
  python3 - "$work/report.txt" "$root" <<'PY'
import sys
root = sys.argv[2].encode()
total = None
for line in open(sys.argv[1], "rb"):
    line = line.rstrip(b"\r\n")
    path = line[line.index(b"]") + 3:]
    if path in (root + b"**", root + b"  "):
        total = int(line[1:line.index(b")")].replace(b",", b""))
        if path.endswith(b"**"):
            break
print(total)
PY
}
sum_of() {  # root, find's tests, the figures to print, what to keep, factor: the last column's sum
  find "$1" -xdev $2 -printf "$3\n" | $4 | awk -v times="$5" '{n += $NF * times} END {printf "%.0f\n", n}'
}

section="$work/section.md"
{
  echo "## What is counted"
  echo
  echo "Made by \`bench/counting.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, warm cache. The totals"
  echo "of moxtally-report beside those of find and du, and wall times of counting each file once"
  echo "(the default) beside counting every name (\`--count-links\`, the counting of the builds"
  echo "before) and beside the baseline build: the commands run in turn, one run of each a round"
  echo "($runs rounds on all cores, $one_thread_runs on one thread, after 2 warm-up rounds); medians"
  echo "of the times, and ratios as the median of the rounds' ratios and as the ratio of the"
  echo "fastest runs (the least disturbed where other work shares the machine)."
  echo
} >"$section"
for root in /usr/ "$snapshots/"; do
  once=$(total_of "$root" "$report")
  every=$(total_of "$root" "$report" --count-links)
  allocated=$(total_of "$root" "$report" --disk-usage)
  find_once=$(sum_of "$root" "! -type d" "%D %i %s" "sort -u" 1)
  find_every=$(sum_of "$root" "! -type d" "%p %s" cat 1)
  du_bytes=$(du -sx -B1 "$root" | cut -f1)
  directory_blocks=$(sum_of "$root" "-type d" "%D %i %b" "sort -u" 512)
  base_total=""
  if [[ -n "$baseline" ]]; then base_total=$(total_of "$root" "$baseline"); fi
  for threads in 0 1; do
    commands=(
      "$report --threads $threads --output /dev/null $root"
      "$report --threads $threads --count-links --output /dev/null $root"
    )
    if [[ -n "$baseline" ]]; then commands+=("$baseline --threads $threads --output /dev/null $root"); fi
    python3 "$repo/bench/paired-times.py" "$([[ $threads == 0 ]] && echo "$runs" || echo "$one_thread_runs")" \
      2 "$work/times$threads.json" "${commands[@]}"
  done
  names=$(find "$root" -xdev ! -type d | wc -l)
  linked=$(find "$root" -xdev ! -type d -links +1 | wc -l)
  python3 - "$work" "$root" "$names" "$linked" "$once" "$find_once" "$allocated" "$du_bytes" \
    "$directory_blocks" "$every" "$find_every" "$base_total" >>"$section" <<'PY'
import json, statistics, sys
work, root, names, linked = sys.argv[1:5]
once, find_once, allocated, du, dirs, every, find_every, base = sys.argv[5:13]
def n(text):
    return f"{int(text):,}"
def check(a, b):
    return "equal" if a == b else f"**differs by {int(a) - int(b):,}**"
du_files = str(int(du) - int(dirs))
print(f"### {root} ({n(names)} names, {n(linked)} of them of files with several names)")
print()
print("| total | moxtally-report | checked against | |")
print("|:---|---:|---:|:---|")
print(f"| each file once, apparent bytes (the default) | {n(once)} | {n(find_once)} | "
      f"`find -xdev ! -type d`, distinct inodes: {check(once, find_once)} |")
print(f"| `--disk-usage` | {n(allocated)} | {n(du_files)} | `du -sx -B1` ({n(du)}) less the "
      f"directories' own blocks ({n(dirs)}): {check(allocated, du_files)} |")
print(f"| `--count-links` | {n(every)} | {n(find_every)} | `find -xdev ! -type d`, every name: "
      f"{check(every, find_every)} |")
if base:
    print(f"| the baseline build | {n(base)} | {n(every)} | `--count-links`: {check(base, every)} |")
print()
print("| command | threads | median [ms] | min [ms] | max [ms] |")
print("|:---|---:|---:|---:|---:|")
ratios = {}
for threads in (0, 1):
    runs = json.load(open(f"{work}/times{threads}.json"))
    times = runs["times"]
    for command, seconds in zip(runs["commands"], times):
        shown = command.replace(f" --threads {threads}", "").replace(" --output /dev/null", "")
        print(f"| `{shown}` | {threads if threads else 'all'} | "
              f"{statistics.median(seconds) * 1e3:.1f} | {min(seconds) * 1e3:.1f} | "
              f"{max(seconds) * 1e3:.1f} |")
    for other in range(1, len(times)):
        ratios[threads, other] = (
            statistics.median(a / b for a, b in zip(times[0], times[other])),
            min(times[0]) / min(times[other]))
def both(key):
    return f"{ratios[key][0]:.3f} (fastest runs {ratios[key][1]:.3f})"
print()
print(f"- each file once / every name: {both((0, 1))}; one thread: {both((1, 1))}")
if (0, 2) in ratios:
    target = " (target at most 1.03)" if root == "/usr/" else ""
    print(f"- each file once / the baseline build: {both((0, 2))}; one thread: "
          f"{both((1, 2))}{target}")
print()
PY
done

python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" ${update:+--update} <"$section"
