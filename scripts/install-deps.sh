#!/usr/bin/env bash
# Installs, from Debian packages, everything the build, the tests, the Debian packages and
# (with --bench) the benchmarks need. Works as root and through sudo; waits up to two
# minutes for another package manager that holds the lock.
set -euo pipefail

packages=(
  git cmake ninja-build g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  binutils-mingw-w64-x86-64
  fonts-liberation2
  poppler-utils
  xvfb openbox xdotool x11-apps x11-utils python3
  man-db bash-completion zsh
  dpkg-dev debhelper fakeroot file lintian appstream desktop-file-utils
  ncdu gdu
  libopenmpi-dev openmpi-bin
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(hyperfine time python3)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0

if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  echo "install-deps.sh: installing packages needs root, and sudo is not installed:" >&2
  echo "  run this script as root (su -c 'bash scripts/install-deps.sh'), or install sudo." >&2
  echo "Missing: ${missing[*]}" >&2
  exit 1
fi
wait_for_lock=(-o DPkg::Lock::Timeout=120)
"${as_root[@]}" apt-get "${wait_for_lock[@]}" update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y \
  --no-install-recommends "${missing[@]}"
