#!/usr/bin/env bash
# Builds the project and runs every test: the normal build's unit, integration
# and screen tests, then the fuzz targets for a bounded number of inputs.
#   tools/run-tests.sh            normal build + fuzz run
#   tools/run-tests.sh asan       the tests under AddressSanitizer + UBSan
#   tools/run-tests.sh tsan       the tests under ThreadSanitizer
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
flavour=${1:-release}
jobs=$(nproc)

"$root/tools/build.sh" "$flavour"
export QT_QPA_PLATFORM=offscreen
case "$flavour" in
  asan) export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ;;
  # Qt is not built with TSan: its own threads (image thread pool, network
  # thread) hand memory over in ways TSan can't see, so only accesses made
  # from instrumented code (ours) are checked.
  tsan) export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$root/tools/tsan.supp" ;;
esac
ctest --test-dir "$root/build/$flavour" --output-on-failure -j "$jobs" --timeout 300

if [ "$flavour" = release ] && command -v clang++ >/dev/null; then
  "$root/tools/build.sh" fuzz
  ctest --test-dir "$root/build/fuzz" --output-on-failure -L fuzz
fi
