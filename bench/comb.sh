#!/usr/bin/env bash
# Times moxtally-report on combs 5,000, 20,000 and 100,000 levels deep (make_tree --comb: a
# chain each level of which holds an empty leaf listed after the next level, so the walk comes
# back into every level after the whole chain below it), in rounds with du -sx and, on the
# shallowest comb, with an older build (MOXTALLY_BENCH_BASELINE, which may take time that
# grows faster than the depth), the ratios taken round by round
# (bench/paired-times.py); and the peak memory of each run of this build (/usr/bin/time).
# Prints a section of bench/RESULTS.md; with --update writes it there in place of its previous
# one; bench/compare-tools.sh appends it when it writes the whole file.
#   bash scripts/install-deps.sh --bench && bash bench/comb.sh [--update]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
update=""
if [[ "${1:-}" == "--update" ]]; then update=1; fi
trees=${MOXTALLY_BENCH_DIR:-/tmp/moxtally-bench}
baseline=${MOXTALLY_BENCH_BASELINE:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$trees"

bash scripts/build.sh build >/dev/null
report="$repo/build/bin/moxtally-report"

section="$work/section.md"
{
  echo "## Combs of 5000, 20000 and 100000 levels"
  echo
  echo "Made by \`bench/comb.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, warm cache; rounds of"
  echo "\`bench/paired-times.py\` (min, median, max; A is this build):"
} >"$section"
for depth in 5000 20000 100000; do
  comb="$trees/comb$depth"
  [[ -d "$comb" ]] || "$repo/build/bin/make_tree" --comb "$comb" "$depth"
  commands=("$report -o /dev/null $comb" "du -sx $comb")
  rounds=5
  if [[ -n "$baseline" && $depth == 5000 ]]; then
    commands+=("$baseline -o /dev/null $comb")
    rounds=3
  fi
  python3 "$repo/bench/paired-times.py" "$rounds" 1 "$work/comb$depth.json" "${commands[@]}"
  peak=$({ /usr/bin/time -f %M "$report" -o /dev/null "$comb" >/dev/null; } 2>&1 | tail -1)
  {
    echo
    echo "$depth levels:"
    echo
    echo '```'
    # The commands as anyone's checkout names them.
    python3 "$repo/bench/paired-times.py" --summary "$work/comb$depth.json" |
      sed -e "s#$repo/##g" -e "s#${baseline:-@}#baseline#g"
    echo '```'
    echo
    echo "- peak memory of this build: $((peak / 1024)) MiB"
  } >>"$section"
done

python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" ${update:+--update} <"$section"
