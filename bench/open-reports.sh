#!/usr/bin/env bash
# Times opening, comparing and scrolling saved reports of a million lines in the desktop
# program, headless (bench/DesktopOpenBench.cpp, medians of five runs), and prints a section
# of bench/RESULTS.md. With --update it writes that section into bench/RESULTS.md in place of
# its previous one.
#   bash scripts/install-deps.sh --bench && bash bench/open-reports.sh --update
# MOXTALLY_BENCH_BASELINE=/path/to/an/older/moxtally-report runs the desktop_open_bench that lies
# beside it too, for the figures before a change.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
baseline=${MOXTALLY_BENCH_BASELINE:-}

bash scripts/build.sh build >/dev/null
figures=$("$repo/build/bin/desktop_open_bench" 5 2>/dev/null)
before=""
if [[ -n "$baseline" && -x "$(dirname "$baseline")/desktop_open_bench" ]]; then
  before=$(
    cat <<MD

The build before (MOXTALLY_BENCH_BASELINE), its desktop_open_bench:

\`\`\`
$("$(dirname "$baseline")/desktop_open_bench" 5 2>/dev/null)
\`\`\`
MD
  )
fi
section=$(cat <<MD
## Opening saved reports in the desktop program

Made by \`bench/open-reports.sh\` on $(date +%F), $(nproc) cores; two made-up reports of about a
million lines each (the second with every directory changed), read from the page cache, in the
desktop program under the offscreen platform; the figure in brackets is the slowest run. A
scrolling step is one jump or page of the list drawn at once; the message loop waits for
nothing longer.

\`\`\`
$figures
\`\`\`$before
MD
)
python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" "$@" <<<"$section"
