#!/usr/bin/env bash
# moxtally-report-mpi, the command as an MPI job, on one machine:
# 1. A network file system modelled by a preloaded shim (tests/mpi/network_delay.c, built with
#    the tests) that makes every opening of a directory and every read of its entries wait
#    1 ms, as a round trip to a file server would: a tree of 20,000 directories
#    (make_tree --directories), each rank with -j 1, with 1, 2, 4 and 8 ranks (mpirun
#    --oversubscribe) and one moxtally-report -j 1 beside them, in rounds of one run of each
#    (bench/paired-times.py); the speed-up of N ranks over one (target at least 0.75 x N).
# 2. Without the shim, what the messages cost: a million directories, 4 ranks with -j 1
#    against one moxtally-report with -j 4 (as many readers) and with its default threads
#    (target within 1.5x), and each rank's peak memory.
# Prints its section of bench/RESULTS.md; with --update writes it there in place of the old
# one. The machine's load is given with the figures: on a shared machine, quote the ratios.
#   bash scripts/install-deps.sh --bench && bash bench/mpi-network.sh [--update]
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
update=""
if [[ "${1:-}" == "--update" ]]; then
  update=1
  shift
fi
work=${MOXTALLY_BENCH_DIR:-/tmp/moxtally-bench}
rounds=${MOXTALLY_BENCH_RUNS:-3}
mkdir -p "$work"

bash scripts/build.sh build >/dev/null 2>&1
bin="$repo/build/bin"
shim="$repo/build/tests/mpi/libmoxtally_network_delay.so"
[[ -d "$work/dirs20000" ]] || "$bin/make_tree" --directories "$work/dirs20000" 20000
[[ -d "$work/dirs1000000" ]] || "$bin/make_tree" --directories "$work/dirs1000000" 1000000
mpirun=(mpirun -q --oversubscribe)
if [[ $(id -u) -eq 0 ]]; then
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The median of command INDEX's times in a paired-times.py file, and of the ratio of two
# commands' times round by round.
median() {
  python3 -c 'import json,statistics,sys; t=json.load(open(sys.argv[1]))["times"]; print("%.2f" % statistics.median(t[int(sys.argv[2])]))' "$@"
}
ratio() {
  python3 -c 'import json,statistics,sys; t=json.load(open(sys.argv[1]))["times"]; a,b=int(sys.argv[2]),int(sys.argv[3]); print("%.2f" % statistics.median(x/y for x,y in zip(t[a],t[b])))' "$@"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
delay=(-x "LD_PRELOAD=$shim" -x MOXTALLY_DIRECTORY_DELAY_US=1000)
network_commands=("env LD_PRELOAD=$shim MOXTALLY_DIRECTORY_DELAY_US=1000 $bin/moxtally-report -j 1 -o /dev/null $work/dirs20000")
for ranks in 1 2 4 8; do
  network_commands+=("${mpirun[*]} -np $ranks ${delay[*]} $bin/moxtally-report-mpi -j 1 -o /dev/null $work/dirs20000")
done
python3 bench/paired-times.py "$rounds" 0 "$out/network.json" "${network_commands[@]}"

local_commands=(
  "${mpirun[*]} -np 4 $bin/moxtally-report-mpi -j 1 -o /dev/null $work/dirs1000000"
  "$bin/moxtally-report -j 4 -o /dev/null $work/dirs1000000"
  "$bin/moxtally-report -o /dev/null $work/dirs1000000")
python3 bench/paired-times.py "$rounds" 1 "$out/local.json" "${local_commands[@]}"
# Each rank's peak memory, and the single process's.
"${mpirun[@]}" -np 4 sh -c '/usr/bin/time -f "rank $OMPI_COMM_WORLD_RANK %M" -o '"$out"'/peak.$OMPI_COMM_WORLD_RANK '"$bin"'/moxtally-report-mpi -j 1 -o /dev/null '"$work"'/dirs1000000'
/usr/bin/time -f "%M" -o "$out/peak.single" "$bin/moxtally-report" -j 4 -o /dev/null "$work/dirs1000000"
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
mib() { awk '{ printf "%.1f", $NF / 1024 }' "$1"; }

section="$out/section.md"
{
  echo "## moxtally-report-mpi: a network file system modelled on one machine, and the cost of the messages"
  echo
  echo "Made by \`bench/mpi-network.sh\` on $(date -u +%Y-%m-%d), $(nproc) cores, Open MPI"
  echo "$(mpirun --version | head -1 | awk '{ print $NF }'), $rounds rounds of one run of each command in turn (\`bench/paired-times.py\`),"
  echo "medians; load average $load_before before and $load_after after (the machine is shared)."
  echo
  echo "A tree of 20,000 directories with every directory open and every read of its entries 1 ms"
  echo "late (\`LD_PRELOAD\` of \`tests/mpi/network_delay.c\`, \`MOXTALLY_DIRECTORY_DELAY_US=1000\`),"
  echo "each rank with \`-j 1\`:"
  echo
  echo "| Command | Wall [s] | Speed-up over 1 rank | Target |"
  echo "|:---|---:|---:|---:|"
  echo "| \`moxtally-report -j 1\` | $(median "$out/network.json" 0) | | |"
  index=1
  for ranks in 1 2 4 8; do
    speedup=$(ratio "$out/network.json" 1 "$index")
    target=$(python3 -c "print('%.2f' % (0.75 * $ranks))")
    echo "| \`mpirun -np $ranks moxtally-report-mpi -j 1\` | $(median "$out/network.json" "$index") | $speedup | at least $target |"
    index=$((index + 1))
  done
  echo
  echo "Commands: \`mpirun -q --oversubscribe -np N -x LD_PRELOAD=build/tests/mpi/libmoxtally_network_delay.so"
  echo "-x MOXTALLY_DIRECTORY_DELAY_US=1000 build/bin/moxtally-report-mpi -j 1 -o /dev/null DIR\`, against"
  echo "\`env LD_PRELOAD=... MOXTALLY_DIRECTORY_DELAY_US=1000 build/bin/moxtally-report -j 1 -o /dev/null DIR\`,"
  echo "DIR made by \`build/bin/make_tree --directories DIR 20000\`."
  echo
  echo "Without the shim, a million directories (\`make_tree --directories DIR 1000000\`), warm cache:"
  echo
  echo "| Command | Wall [s] | Peak memory [MiB] |"
  echo "|:---|---:|---:|"
  echo "| \`mpirun -q --oversubscribe -np 4 moxtally-report-mpi -j 1 -o /dev/null DIR\` | $(median "$out/local.json" 0) | rank 0 $(mib "$out/peak.0"), ranks 1-3 $(mib "$out/peak.1"), $(mib "$out/peak.2"), $(mib "$out/peak.3") |"
  echo "| \`moxtally-report -j 4 -o /dev/null DIR\` | $(median "$out/local.json" 1) | $(mib "$out/peak.single") |"
  echo "| \`moxtally-report -o /dev/null DIR\` (its default threads) | $(median "$out/local.json" 2) | |"
  echo
  echo "- 4 ranks / one process with as many readers (\`-j 4\`): $(ratio "$out/local.json" 0 1) (target at most 1.5)"
  echo "- 4 ranks / one process with its default threads: $(ratio "$out/local.json" 0 2)"
  echo "- the job's times include mpirun starting and ending the ranks (about 0.4 s here)"
} >"$section"
cat "$section"
if [[ -n "$update" ]]; then python3 bench/put-section.py bench/RESULTS.md <"$section"; fi
