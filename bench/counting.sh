#!/usr/bin/env bash
# Checks what moxtally-report counts against find and du, and times counting each file once
# against counting every name (and against an older build), on /usr and on a tree of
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
  echo "of moxtally-report beside those of find and du, and wall times from hyperfine ($runs runs"
  echo "after 3 warm-ups, ratios of medians) of counting each file once (the default) beside"
  echo "counting every name (\`--count-links\`, the counting of the builds before)."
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
  commands=(
    "$report --output /dev/null $root"
    "$report --count-links --output /dev/null $root"
    "$report --threads 1 --output /dev/null $root"
    "$report --threads 1 --count-links --output /dev/null $root"
  )
  if [[ -n "$baseline" ]]; then
    commands+=("$baseline --output /dev/null $root" "$baseline --threads 1 --output /dev/null $root")
  fi
  hyperfine -N -w 3 -r "$runs" --export-json "$work/times.json" --export-markdown "$work/table.md" \
    "${commands[@]}" >/dev/null 2>&1
  names=$(find "$root" -xdev ! -type d | wc -l)
  linked=$(find "$root" -xdev ! -type d -links +1 | wc -l)
  python3 - "$work" "$root" "$names" "$linked" "$once" "$find_once" "$allocated" "$du_bytes" \
    "$directory_blocks" "$every" "$find_every" "$base_total" >>"$section" <<'PY'
import json, sys
work, root, names, linked = sys.argv[1:5]
once, find_once, allocated, du, dirs, every, find_every, base = sys.argv[5:13]
median = [r["median"] for r in json.load(open(f"{work}/times.json"))["results"]]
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
print(open(f"{work}/table.md").read().rstrip())
print()
print(f"- each file once / every name: {median[0] / median[1]:.3f}; one thread: "
      f"{median[2] / median[3]:.3f}")
if len(median) > 4:
    target = " (target at most 1.03)" if root == "/usr/" else ""
    print(f"- each file once / the baseline build: {median[0] / median[4]:.3f}; one thread: "
          f"{median[2] / median[5]:.3f}{target}")
print()
PY
done

if [[ -n "$update" ]]; then
  python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" <"$section"
  echo "wrote the counting section of bench/RESULTS.md"
else
  cat "$section"
fi
