#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build, and one with AddressSanitizer
# and UndefinedBehaviorSanitizer. GUI tests run headless on Qt's offscreen platform. A test
# that skips itself (an X-server suite where Xvfb cannot start) is listed at the end with the
# reason it gave.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)
skipped=()

# Runs the tests of build folder $1 and notes those that skipped, each with the line of its
# output that says why: an X-server suite's "skipped: ...", or the line after GoogleTest's
# "...: Skipped".
run_tests() {
  local dir=$1 name
  local summary=$dir/ctest-summary.txt
  ctest --test-dir "$dir" --no-tests=error --output-on-failure --parallel "$jobs" |
    tee "$summary"
  while read -r name; do
    skipped+=("$dir: $name: $(awk -v test="$name" '
      /^[0-9]+\/[0-9]+ Test: / { inside = $3 == test }
      inside && (/^skipped:/ || said) { print; exit }
      inside && /: Skipped$/ { said = 1 }' "$dir/Testing/Temporary/LastTest.log")")
  done < <(sed -n 's/^[[:space:]]*[0-9]\{1,\} - \(.*\) (Skipped)$/\1/p' "$summary")
}

# Debian's flags, as the packages have them: scripts/build-package.sh packages this build
# without compiling it again.
bash scripts/build.sh build -DMOXTALLY_DPKG_BUILDFLAGS=ON
run_tests build

bash scripts/build.sh build-sanitize -DMOXTALLY_SANITIZE=ON -DMOXTALLY_BUILD_BENCH=OFF
run_tests build-sanitize

if ((${#skipped[@]})); then
  echo
  echo "Skipped, with the reason each gave:"
  printf '  %s\n' "${skipped[@]}"
fi
