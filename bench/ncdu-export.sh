#!/usr/bin/env bash
# Times moxtally-report --format ncdu (the export in ncdu's JSON format) on a tree (default
# /usr) against the plain report of the same tree, and ncdu -o writing the same format beside
# it, with farm-bench (runs in turn, ratios pair by pair, medians), and prints a section of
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

# farm-bench's figure: the median of ROW (e.g. "A wall s") in its output.
median() { awk -v row="$2" 'index($0, row) == 1 { print $(NF - 1) }' "$1"; }

farm-bench -n "$runs" --timeout 600 --vs "$report -o /dev/null $root" -- \
  "$report" --format ncdu -o /dev/null "$root" >"$work/report.txt" 2>&1
farm-bench -n "$runs" --timeout 600 --vs "ncdu -0 -x --ignore-config -o /dev/null $root" -- \
  "$report" --format ncdu -o /dev/null "$root" >"$work/ncdu.txt" 2>&1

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
($(find "$root" -xdev | wc -l) names, an export of $(stat -c %s "$work/export.json") bytes); farm-bench, $runs runs of
each command in turn, medians, ratios taken pair by pair.

| command | wall [s] | peak [MiB] |
|:---|---:|---:|
| \`moxtally-report --format ncdu -o /dev/null $root\` | $(median "$work/report.txt" "A wall s") | $(median "$work/report.txt" "A peak MiB") |
| \`moxtally-report -o /dev/null $root\` (the plain report) | $(median "$work/report.txt" "B wall s") | $(median "$work/report.txt" "B peak MiB") |
| \`ncdu -0 -x -o /dev/null $root\` | $(median "$work/ncdu.txt" "B wall s") | $(median "$work/ncdu.txt" "B peak MiB") |

- export / plain report, wall: $(median "$work/report.txt" "A/B wall") (target at most 1.3); peak memory $(median "$work/report.txt" "A peak MiB") MiB (target at most 32)
- export / ncdu -o, wall: $(median "$work/ncdu.txt" "A/B wall")
- ncdu -f reads the export: $reads; read back by \`--compare\`, every directory's figures and the
  root's total are the report's: $same
$(grep -h '^note:' "$work/report.txt" "$work/ncdu.txt" | sort -u | sed 's/^note: /- farm-bench: /')
EOF
)

if [[ -n "$update" ]]; then
  python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" <<<"$section"
  echo "wrote the ncdu export section of bench/RESULTS.md"
else
  echo "$section"
fi
