#!/usr/bin/env bash
# Installs, from Debian packages, everything the build, the tests and (with --bench) the
# benchmarks need. Works as root and through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  binutils-mingw-w64-x86-64
  fonts-liberation2
  poppler-utils
  xvfb openbox xdotool x11-apps x11-utils python3
  man-db
  dpkg-dev file lintian appstream desktop-file-utils
  ncdu gdu
  libopenmpi-dev openmpi-bin
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(hyperfine time python3)
fi

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
else
  as_root=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
