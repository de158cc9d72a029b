#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build, and one with AddressSanitizer
# and UndefinedBehaviorSanitizer. GUI tests run headless on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)

# Debian's flags, as the packages have them: scripts/build-package.sh packages this build
# without compiling it again.
bash scripts/build.sh build -DMOXTALLY_DPKG_BUILDFLAGS=ON
ctest --test-dir build --no-tests=error --output-on-failure --parallel "$jobs"

bash scripts/build.sh build-sanitize -DMOXTALLY_SANITIZE=ON -DMOXTALLY_BUILD_BENCH=OFF
ctest --test-dir build-sanitize --no-tests=error --output-on-failure --parallel "$jobs"
