#!/usr/bin/env bash
# Times the desktop program's whole scan run against moxtally-report, headless
# (bench/DesktopScanBench.cpp), on the trees where it is hardest for the interface: /usr, a
# million directories, one directory of a million files, and chains of 20,000 and 100,000
# directories scanned again and again in one program; each with the longest pause of the message
# loop, the longest step of scrolling the finished report, and the memory the report holds in
# its window against moxtally-report's peak. Prints a section of bench/RESULTS.md; with --update
# it writes that section into bench/RESULTS.md in place of its previous one.
#   bash scripts/install-deps.sh --bench && bash bench/desktop-scans.sh --update
# The trees are made once in MOXTALLY_BENCH_DIR (default /tmp/moxtally-bench).
# MOXTALLY_BENCH_BASELINE=/path/to/an/older/moxtally-report runs the desktop_scan_bench that lies
# beside it on the same trees, for the figures before a change.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
work=${MOXTALLY_BENCH_DIR:-/tmp/moxtally-bench}
baseline=${MOXTALLY_BENCH_BASELINE:-}
mkdir -p "$work"

bash scripts/build.sh build >/dev/null
bench="$repo/build/bin/desktop_scan_bench"
[[ -d "$work/dirs1000000" ]] || "$repo/build/bin/make_tree" --directories "$work/dirs1000000" 1000000
for depth in 20000 100000; do
  [[ -d "$work/chain$depth" ]] || "$repo/build/bin/make_tree" --chain "$work/chain$depth" "$depth"
done
if [[ ! -d "$work/files1000000" ]]; then
  mkdir "$work/files1000000.part"
  (cd "$work/files1000000.part" && seq -f 'f%.0f' 1000000 | xargs touch)
  mv "$work/files1000000.part" "$work/files1000000"
fi

# Each tree with its runs: in one program, one after another, after one that warms the cache.
trees=(/usr 11 "$work/dirs1000000" 3 "$work/files1000000" 5 "$work/chain20000" 6
  "$work/chain100000" 3)
figures() {  # the benchmark given, on every tree (named below the folder of the trees)
  for ((i = 0; i < ${#trees[@]}; i += 2)); do
    [[ $i -gt 0 ]] && echo
    "$1" "${trees[i]}" "${trees[i + 1]}" 2>/dev/null | sed "s|^tree: $work/|tree: |"
  done
}
before=""
if [[ -n "$baseline" && -x "$(dirname "$baseline")/desktop_scan_bench" ]]; then
  before=$(
    cat <<MD

The build before (MOXTALLY_BENCH_BASELINE), its desktop_scan_bench on the same trees:

\`\`\`
$(figures "$(dirname "$baseline")/desktop_scan_bench")
\`\`\`
MD
  )
fi
section=$(
  cat <<MD
## The desktop program's scan run

Made by \`bench/desktop-scans.sh\` on $(date +%F), $(nproc) cores, warm cache; from the double
click on Path to "Finished.", headless, against moxtally-report on the same tree in the same
run, the two in turn. Each run scans the tree again in the same program; the figure in brackets
is the slowest run. The longest gap is the longest the message loop waited between two passes
(a 5 ms timer of the loop measures it); a scrolling step is one jump or page of the finished
report drawn at once; the memory is what the program holds more once the report is in its
window than before the scan. The trees lie in MOXTALLY_BENCH_DIR: the directory of a million
files is made with \`mkdir files1000000 && cd files1000000 && seq -f 'f%.0f' 1000000 | xargs
touch\`, the others with \`make_tree --directories dirs1000000 1000000\` and \`make_tree --chain
chainDEPTH DEPTH\`.

\`\`\`
$(figures "$bench")
\`\`\`$before
MD
)
python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" "$@" <<<"$section"
