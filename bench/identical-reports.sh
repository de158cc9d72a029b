#!/usr/bin/env bash
# Shows that this build writes the reports, exports and comparisons an older build (BASELINE,
# a moxtally-report) wrote: byte for byte, reports in all four display modes with masks, on
# /usr, on the test fixtures (tests/scan/fixtures/make-fixtures.sh) and on the generated trees
# given after BASELINE; exports in ncdu's format of the same trees (but for the version and
# time of the run they name); and comparisons of a fixture's reports and exports, made before
# it changed, with the tree, an export of it and each other, and of every tree with itself.
# Prints a section of bench/RESULTS.md; exits 1 when anything differs.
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
# label TREE: how a row names its tree; a fixture by its name, not its scratch path.
label() {
  if [[ "$1" == "$scratch"/* ]]; then echo "fixture ${1#"$scratch"/}"; else echo "$1"; fi
}
# same NAME ARGUMENTS...: runs both builds with the arguments (either output and status), and
# says "identical (N lines)" or "**differs**".
same() {
  "$baseline" "$@" >"$scratch/old.out" 2>&1 || echo "exit $?" >>"$scratch/old.out"
  "$report" "$@" >"$scratch/new.out" 2>&1 || echo "exit $?" >>"$scratch/new.out"
  # An export names the version and the time of its run.
  sed -i -E 's/"progver":"[^"]*","timestamp":[0-9]+/"progver":"","timestamp":0/' \
    "$scratch/old.out" "$scratch/new.out"
  if cmp -s "$scratch/old.out" "$scratch/new.out"; then
    echo "identical ($(wc -l <"$scratch/new.out") lines)"
  else
    echo "**differs**"
    differ=1
  fi
}

trees=(/usr "$scratch/broad" "$scratch/chain" "$@")
echo "## Byte-identical reports"
echo
echo "This build against \`$baseline\`: reports in every display mode with five masks, and the"
echo "export in ncdu's format (its version and time aside):"
echo
echo "| tree | mode 1 | mode 2 | mode 3 | mode 4 | export |"
echo "|:---|:---|:---|:---|:---|:---|"
for tree in "${trees[@]}"; do
  row="| $(label "$tree")"
  for mode in 1 2 3 4; do
    row+=" | $(same -m "$mode" "${masks[@]}" "$tree")"
  done
  row+=" | $(same --format ncdu "$tree")"
  echo "$row |"
done
echo

echo "Comparisons: the saved reports (modes 1 and 4) and the export OLD made of each fixture"
echo "by \`$baseline\`, before files grew, vanished and appeared, compared with the tree, with its"
echo "export afterwards and with each other; every other tree compared with itself:"
echo
echo "| tree | report / tree | compact / tree, subtrees | export / tree | report / export after, top 3 | export / export after, allocated |"
echo "|:---|:---|:---|:---|:---|:---|"
for tree in "${trees[@]}"; do
  name=$(basename "$tree")
  old1="$scratch/$name-1.txt" old4="$scratch/$name-4.txt" oldx="$scratch/$name.json"
  "$baseline" -m 1 -o "$old1" "$tree" 2>/dev/null
  "$baseline" -m 4 -o "$old4" "$tree" 2>/dev/null
  "$baseline" --format ncdu -o "$oldx" "$tree" 2>/dev/null
  if [[ "$tree" == "$scratch"/* ]]; then
    head -c 12345 /dev/zero >"$tree/grown"
    find "$tree" -mindepth 2 -type f -name f -delete -quit
    mkdir "$tree/appeared" && : >"$tree/appeared/f" && truncate -s 777 "$tree/appeared/f"
  fi
  newx="$scratch/$name-after.json"
  "$baseline" --format ncdu -o "$newx" "$tree" 2>/dev/null
  row="| $(label "$tree") | $(same --compare "$old1" "$tree")"
  row+=" | $(same --compare "$old4" --subtree "$tree")"
  row+=" | $(same --compare "$oldx" "$tree")"
  row+=" | $(same --compare "$old1" --top 3 "$newx")"
  row+=" | $(same --compare "$oldx" --disk-usage "$newx")"
  echo "$row |"
done
echo
exit "$differ"
