#!/usr/bin/env bash
# Builds the two programs into build/ (or the folder given) with Debian's hardening flags
# (dpkg-buildflags), as scripts/build.sh builds them, and makes the Debian packages of that
# build with dpkg-buildpackage and debian/ (packaging/package-build.sh), in the same folder:
# moxtally-report_<version>_<arch>.deb (the headless command) and moxtally_<version>_<arch>.deb
# (the desktop program), with their .changes and .buildinfo; prints the packages' paths, the
# headless one first. A folder built with the same flags before is not compiled again.
# Further arguments go to CMake: with -DMOXTALLY_MPI=ON the package moxtally-report-mpi is made
# too (moxtally-report-mpi_<version>_<arch>.deb, printed last).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
bash scripts/build.sh --programs "$dir" -DMOXTALLY_DPKG_BUILDFLAGS=ON "$@"
bash packaging/package-build.sh "$dir" "$dir"
