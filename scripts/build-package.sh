#!/usr/bin/env bash
# Builds the two programs into build/ (or the folder given) with Debian's hardening flags
# (dpkg-buildflags) and, with CPack, the two Debian packages in that folder:
# moxtally-report_<version>_<arch>.deb (the headless command) and moxtally_<version>_<arch>.deb
# (the desktop program, when it is built); prints their paths, the headless one first.
# Further arguments go to CMake: with -DMOXTALLY_MPI=ON, moxtally-report-mpi_<version>_<arch>.deb
# (the command as an MPI job) is built too, and printed last.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
bash scripts/build.sh --programs "$dir" -DMOXTALLY_DPKG_BUILDFLAGS=ON "$@" >&2
rm -f "$dir"/moxtally_*.deb "$dir"/moxtally-report_*.deb "$dir"/moxtally-report-mpi_*.deb
(cd "$dir" && cpack -G DEB >&2)
arch=$(dpkg --print-architecture)
shopt -s nullglob
packages=("$dir"/moxtally-report_*_"$arch".deb "$dir"/moxtally_*_"$arch".deb
  "$dir"/moxtally-report-mpi_*_"$arch".deb)
((${#packages[@]})) || { echo "build-package.sh: cpack wrote no package" >&2; exit 1; }
printf '%s\n' "${packages[@]}"
