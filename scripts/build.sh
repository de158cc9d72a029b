#!/usr/bin/env bash
# Configures and builds MoxTALLY into build/ (or the folder given), everything: the two
# programs, moxtally-report-mpi (Open MPI), the tests and the benchmarks. With --programs first,
# only the two programs (moxtally and moxtally-report), which is much quicker and needs no
# MPI. Further arguments go to CMake (-DNAME=VALUE) and win over these choices. What the build
# says goes to standard error, so that standard output is left to whatever follows it.
#   bash scripts/build.sh [--programs] [FOLDER] [CMAKE ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."
parts=(-DMOXTALLY_BUILD_TESTS=ON -DMOXTALLY_BUILD_BENCH=ON -DMOXTALLY_MPI=ON)
if [[ "${1:-}" == "--programs" ]]; then
  parts=(-DMOXTALLY_BUILD_TESTS=OFF -DMOXTALLY_BUILD_BENCH=OFF -DMOXTALLY_MPI=OFF)
  shift
fi
dir=${1:-build}
shift || true
# The choices are given every time: a folder once configured with --programs builds the tests
# again when it is built without.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${parts[@]}" "$@" >/dev/null
cmake --build "$dir" --parallel >&2
