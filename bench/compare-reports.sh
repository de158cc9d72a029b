#!/usr/bin/env bash
# Times comparing two saved reports of about a million lines each against reading the two
# (bench/CompareBench.cpp, medians of five runs) and prints a section of bench/RESULTS.md.
# With --update it writes that section into bench/RESULTS.md in place of its previous one;
# bench/compare-tools.sh appends it when it writes the whole file.
#   bash scripts/install-deps.sh --bench && bash bench/compare-reports.sh --update
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

bash scripts/build.sh build >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$repo/build/bin/compare_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$json" 2>/dev/null

section=$(python3 - "$json" "$(nproc)" <<'PY'
import json, sys, datetime
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
def ms(name):
    return runs[name]["real_time"]
cases = [("1/0", "path layout, 1 in 100 directories changed"),
         ("4/0", "compact layout, 1 in 100 directories changed"),
         ("1/1", "path layout, every directory changed")]
print("## Comparing two saved reports")
print()
print(f"Made by `bench/compare-reports.sh` on {datetime.date.today()}, {sys.argv[2]} cores; two made-up")
print("reports of about a million lines each, read from the page cache; medians of five runs.")
print("Comparing is matching every directory by path and ordering the changes; writing is")
print("formatting the comparison's text.")
print()
print("| reports | reading both [ms] | comparing [ms] | writing [ms] | comparing and writing [ms] | comparing and writing / reading |")
print("|:---|---:|---:|---:|---:|---:|")
worst = worst_compare = 0
for key, what in cases:
    read = ms(f"BM_ReadTwoReports/{key}")
    both = ms(f"BM_CompareAndWrite/{key}")
    worst = max(worst, both / read)
    worst_compare = max(worst_compare, ms(f"BM_Compare/{key}") / read)
    changes = int(runs[f"BM_CompareAndWrite/{key}"].get("changes", 0))
    print(f"| {what} ({changes} changes) | {read:.0f} | {ms(f'BM_Compare/{key}'):.0f} | "
          f"{ms(f'BM_Write/{key}'):.0f} | {both:.0f} | {both / read:.2f} |")
print()
print(f"- largest ratio of comparing to reading: {worst_compare:.2f} (target at most 2)")
print(f"- largest ratio of comparing and writing the text to reading: {worst:.2f} (where every one")
print("  of a million directories changed, the text written is as long as a report)")
PY
)

python3 "$repo/bench/put-section.py" "$repo/bench/RESULTS.md" "$@" <<<"$section"
