#!/usr/bin/env bash
# Times opening, comparing and scrolling saved reports of a million lines in the desktop
# program, headless (bench/DesktopOpenBench.cpp, medians of five runs), and prints a section
# of bench/RESULTS.md. With --update it writes that section into bench/RESULTS.md in place of
# its previous one.
#   bash scripts/install-deps.sh --bench && bash bench/open-reports.sh --update
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

bash scripts/build.sh build >/dev/null
figures=$("$repo/build/bin/desktop_open_bench" 5 2>/dev/null)
section=$(cat <<MD
## Opening saved reports in the desktop program

Made by \`bench/open-reports.sh\` on $(date +%F), $(nproc) cores; two made-up reports of about a
million lines each (the second with every directory changed), read from the page cache, in the
desktop program under the offscreen platform. A scrolling step is one jump or page of the list
drawn at once; the message loop waits for nothing longer.

\`\`\`
$figures
\`\`\`
MD
)
if [[ "${1:-}" == "--update" ]]; then
  python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" <<<"$section"
else
  printf '%s\n' "$section"
fi
