#!/usr/bin/env bash
# Builds the project and runs its tests; what CI runs (docs/ci.md).
#   tools/run-tests.sh            every flavour below, one after the other
#   tools/run-tests.sh release    the release build: each test case in a process
#                                 of its own, then each test binary whole
#   tools/run-tests.sh asan       a Debug build under AddressSanitizer + UBSan:
#                                 each test binary whole
#   tools/run-tests.sh tsan       a Debug build under ThreadSanitizer: each
#                                 test binary whole
#   tools/run-tests.sh fuzz       the libFuzzer targets (clang), each for a
#                                 bounded number of inputs
# Warnings are errors (KETTLE_WERROR=OFF to allow them). KETTLE_JOBS sets the
# parallel compile and test jobs (default: all cores). The sanitizer flavours
# leave out the screen tests and the journeys (labels "ui" and "journey",
# tools/flavours.sh, which also says what each flavour builds); the
# release flavour runs the journeys offscreen and once more in a real window
# under xcb on a private Xvfb (tools/with-xvfb.sh, started by the test itself).
# Each flavour's tests start as soon as it is built and run while the next
# flavour builds (the tests spend much of their time waiting on timers and
# peers); their output is shown when they end. One flavour's tests run at a
# time. A flavour that fails does not stop the next one; the exit status is
# non-zero when any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/flavours.sh"
"$root/tools/install-deps.sh" || exit 1
export KETTLE_WERROR=${KETTLE_WERROR:-ON}
jobs=${KETTLE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
# Web pages: Chromium refuses to run its sandbox as root (CI runs as root).
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

build_flavour() {
  local flavour=$1 started=$SECONDS
  echo "=== $flavour: building"
  # At a lower priority than the tests running meanwhile, whose screens and
  # peers keep time.
  nice -n 10 "$root/tools/build.sh" "$flavour" || return 1
  echo "=== $flavour: built in $((SECONDS - started)) s"
}

test_flavour() {
  local flavour=$1 dir="$root/build/$1" started=$SECONDS
  local status=0
  flavour_config "$flavour"
  case "$flavour" in
    release)
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300 -LE whole || status=1
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L whole || status=1 ;;
    asan)
      # Leaks are not checked: Qt keeps its process-wide objects until exit.
      # Tests that show a web page skip themselves here (canShowWebPages in
      # tests/support): the Chromium inside Qt WebEngine deletes an object
      # with the size of another type as soon as a page loads, and ASan
      # stops there (new-delete-type-mismatch); turning that check off would
      # turn it off for our code too. The release flavour runs them.
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${test_selection[@]}" || status=1 ;;
    tsan)
      # Qt is not built with TSan: its own threads (image thread pool, network
      # thread) hand memory over in ways TSan can't see, so only accesses made
      # from instrumented code (ours) are checked; tsan.supp covers what Qt and
      # GLib allocate or copy on our behalf.
      # GCC 12's ThreadSanitizer maps its shadow for a fixed address layout
      # that address-space randomisation on this kernel can break: a mapping
      # placed where it does not expect one ends the process with "failed
      # to allocate ... bytes" (seen now and then in the gallery under
      # Xvfb). Without randomisation the layout is the one it
      # expects; where the system refuses that (a container's seccomp
      # profile), the tests run as they are.
      local layout=()
      setarch "$(uname -m)" -R true 2>/dev/null && layout=(setarch "$(uname -m)" -R)
      TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$root/tools/tsan.supp" \
        "${layout[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${test_selection[@]}" || status=1 ;;
    fuzz)
      ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${test_selection[@]}" || status=1 ;;
  esac
  echo "=== $flavour: tested in $((SECONDS - started)) s"
  return $status
}

# The tests running in the background: their flavour, process and log.
testing_flavour="" testing_pid="" testing_log=""

# Waits for the tests in the background, shows their output and notes a
# failure.
finish_tests() {
  [ -n "$testing_pid" ] || return 0
  wait "$testing_pid" || failed+=("$testing_flavour")
  echo "=== $testing_flavour: tests"
  cat "$testing_log"
  testing_flavour="" testing_pid="" testing_log=""
}

if [ $# -gt 0 ]; then
  flavours=("$@")
else
  flavours=(release asan tsan fuzz)
fi
for flavour in "${flavours[@]}"; do
  flavour_config "$flavour" || { echo "unknown flavour: $flavour" >&2; exit 2; }
done
failed=()
for flavour in "${flavours[@]}"; do
  if ! build_flavour "$flavour"; then
    failed+=("$flavour")
    continue
  fi
  finish_tests
  testing_flavour=$flavour
  testing_log="$root/build/$flavour/tests.log"
  test_flavour "$flavour" >"$testing_log" 2>&1 &
  testing_pid=$!
done
finish_tests
echo "=== all done in $SECONDS s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
