#!/usr/bin/env bash
# Times moxtally-report --format ncdu (the export in ncdu's JSON format) on a tree (default
# /usr) against the plain report of the same tree, and ncdu -o writing the same format beside
# it, with bench/paired-times.py (runs in turn, ratios round by round, medians) and peaks from
# /usr/bin/time (median of five runs), and prints a section of
# bench/RESULTS.md: wall time and peak memory of each, the two ratios, and whether ncdu reads
# the export back. Targets: the export at most 1.3 times the report's time and 32 MiB.
# With --update it writes that section into bench/RESULTS.md in place of its previous one;
# bench/compare-tools.sh appends it when it writes the whole file.
#   bash scripts/install-deps.sh --bench && bash bench/ncdu-export.sh [--update] [TREE]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
update=""
if [[ "${1:-}" == "--update" ]]; then
  update=1
  shift
fi
root=${1:-/usr}
runs=${MOXTALLY_BENCH_RUNS:-11}

bash scripts/build.sh build >/dev/null
report="$repo/build/bin/moxtally-report"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$repo/bench/paired-times.py" "$runs" 1 "$work/times.json" \
  "$report --format ncdu -o /dev/null $root" "$report -o /dev/null $root" \
  "ncdu -0 -x --ignore-config -o /dev/null $root"
python3 "$repo/bench/paired-times.py" --summary "$work/times.json" >"$work/times.txt"
# The median of a row of the summary ("A wall s", "A/B wall", ...).
median() { awk -v row="$1" 'index($0, row) == 1 { print $(split(row, words, " ") + 2) }' "$work/times.txt"; }
peak() {  # median peak resident memory of five runs, MiB
  for _ in 1 2 3 4 5; do /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>&1; cat "$work/peak"; done |
    sort -n | sed -n 3p | awk '{printf "%.1f", $1 / 1024}'
}
export_peak=$(peak "$report" --format ncdu -o /dev/null "$root")

"$report" --format ncdu -o "$work/export.json" "$root" 2>/dev/null || true
"$report" -o "$work/report.txt.saved" "$root" 2>/dev/null || true
reads=$(ncdu --ignore-config -f "$work/export.json" -o /dev/null >/dev/null 2>&1 && echo yes || echo NO)
# Read back, the export is the report: --compare finds no directory changed (the root's total
# included), with --subtree too.
same=NO
if "$report" --compare "$work/export.json" "$work/report.txt.saved" --subtree |
  grep -q '^Directories: 0 new, 0 vanished, 0 grown, 0 shrunk$'; then
  same=yes
fi

section=$(
  cat <<EOF
## The ncdu export

Made by \`bench/ncdu-export.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, warm cache; $root
($(find "$root" -xdev | wc -l) names, an export of $(stat -c %s "$work/export.json") bytes); $runs rounds of
the three commands in turn, medians, ratios taken round by round.

| command | wall [s] | peak [MiB] |
|:---|---:|---:|
| \`moxtally-report --format ncdu -o /dev/null $root\` | $(median "A wall s") | $export_peak |
| \`moxtally-report -o /dev/null $root\` (the plain report) | $(median "B wall s") | $(peak "$report" -o /dev/null "$root") |
| \`ncdu -0 -x -o /dev/null $root\` | $(median "C wall s") | $(peak ncdu -0 -x --ignore-config -o /dev/null "$root") |

- export / plain report, wall: $(median "A/B wall") (target at most 1.3); peak memory $export_peak MiB (target at most 32)
- export / ncdu -o, wall: $(median "A/C wall")
- ncdu -f reads the export: $reads; read back by \`--compare\`, every directory's figures and the
  root's total are the report's: $same
EOF
)

python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" ${update:+--update} <<<"$section"
