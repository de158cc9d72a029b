#!/usr/bin/env bash
# Builds MoxTALLY into build/ (or the folder given) and, with CPack, the Debian package
# moxtally_<version>_<arch>.deb in that folder; prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
bash scripts/build.sh "$dir" >&2
rm -f "$dir"/moxtally_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/moxtally_*_"$(dpkg --print-architecture)".deb
