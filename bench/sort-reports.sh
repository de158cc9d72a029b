#!/usr/bin/env bash
# Times sorting a report of a million lines again in the desktop program, headless, in each
# order (bench/DesktopSortBench.cpp, medians of five runs), with the message loop's longest
# pause meanwhile, and prints a section of bench/RESULTS.md. With --update it writes that
# section into bench/RESULTS.md in place of its previous one.
#   bash scripts/install-deps.sh --bench && bash bench/sort-reports.sh --update
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

bash scripts/build.sh build >/dev/null
figures=$("$repo/build/bin/desktop_sort_bench" 5 2>/dev/null)
section=$(cat <<MD
## Sorting a report again in the desktop program

Made by \`bench/sort-reports.sh\` on $(date +%F), $(nproc) cores; a made-up report of about a
million lines opened from the page cache, in the desktop program under the offscreen platform,
sorted again by Options > Sort by Size, Largest First and Sort Alphabetically in turn. The
lines are ordered by a background task while the message loop runs; a 5 ms timer of the loop
measures its longest pause.

\`\`\`
$figures
\`\`\`
MD
)
python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" "$@" <<<"$section"
