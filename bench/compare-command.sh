#!/usr/bin/env bash
# Times moxtally-report --compare OLD NEW on two saved reports of about a million lines
# (bench/make_reports.cpp: one directory in a hundred changed, then every directory changed)
# against an older build (BASELINE, a moxtally-report), the two run in turn by hyperfine, and
# prints their times and this build's over the older one's.
#   bash bench/compare-command.sh /path/to/older/moxtally-report
set -euo pipefail
cd "$(dirname "$0")/.."
baseline=$1
report="$(pwd)/build/bin/moxtally-report"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for changed in "one directory in a hundred" "every directory"; do
  if [[ "$changed" == every* ]]; then
    build/bin/make_reports "$scratch/old.txt" "$scratch/new.txt" all
  else
    build/bin/make_reports "$scratch/old.txt" "$scratch/new.txt"
  fi
  echo "## $changed changed"
  hyperfine -N --warmup 1 --runs 11 \
    "$report --compare $scratch/old.txt $scratch/new.txt -o /dev/null" \
    "$baseline --compare $scratch/old.txt $scratch/new.txt -o /dev/null"
done
