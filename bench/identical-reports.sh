#!/usr/bin/env bash
# Shows that this build writes the reports an older build (BASELINE, a moxtally-report) wrote:
# byte for byte, in all four display modes with masks, on /usr, on the test fixtures
# (tests/scan/fixtures/make-fixtures.sh) and on the generated trees given after BASELINE.
# Prints a section of bench/RESULTS.md; exits 1 when a report differs.
#   bash bench/identical-reports.sh /path/to/older/moxtally-report [TREE]...
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
baseline=$1
shift
report="$repo/build/bin/moxtally-report"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sh "$repo/tests/scan/fixtures/make-fixtures.sh" "$scratch"

masks=(--mask .so --mask .h --mask py --mask a --mask .gz)
differ=0
echo "## Byte-identical reports"
echo
echo "This build against \`$baseline\`, in every display mode with five masks:"
echo
echo "| tree | mode 1 | mode 2 | mode 3 | mode 4 |"
echo "|:---|:---|:---|:---|:---|"
for tree in /usr "$scratch/broad" "$scratch/chain" "$@"; do
  row="| $tree"
  for mode in 1 2 3 4; do
    "$baseline" -m "$mode" "${masks[@]}" "$tree" >"$scratch/old.txt" 2>/dev/null || true
    "$report" -m "$mode" "${masks[@]}" "$tree" >"$scratch/new.txt" 2>/dev/null || true
    if cmp -s "$scratch/old.txt" "$scratch/new.txt"; then
      row+=" | identical ($(wc -l <"$scratch/new.txt") lines)"
    else
      row+=" | **differs**"
      differ=1
    fi
  done
  echo "$row |"
done
echo
exit "$differ"
