#!/usr/bin/env bash
# Configures and builds one flavour of the project into build/<flavour>.
#   tools/build.sh [release|asan|tsan|fuzz] [target...]
#   KETTLE_JOBS    parallel compile jobs (default: all cores)
#   KETTLE_WERROR  ON: warnings are errors (tools/run-tests.sh sets it);
#                  unset keeps the folder's earlier choice
# The release flavour builds everything. The others build only the programs
# that their tests run (tools/flavours.sh): each test binary is registered as
# whole/<binary> (and xcb/<binary>), a fuzz target under its own name; what
# they need to run (the stand-in's program, the web engine plugin) comes with
# them. Targets named after the flavour are built instead, with what they
# need (tools/run-app.sh builds only the application and the stand-in).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/flavours.sh"
flavour=${1:-release}
[ $# -gt 0 ] && shift
dir="$root/build/$flavour"
jobs=${KETTLE_JOBS:-$(nproc)}

flavour_config "$flavour" || { echo "unknown flavour: $flavour" >&2; exit 2; }
args=("${cmake_args[@]}")
[ -n "${KETTLE_WERROR:-}" ] && args+=(-DKETTLE_WERROR="$KETTLE_WERROR")

cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
targets=()
if [ $# -gt 0 ]; then
  targets=(--target "$@")
elif [ ${#test_selection[@]} -gt 0 ]; then
  mapfile -t programs < <(ctest --test-dir "$dir" -N "${test_selection[@]}" 2>/dev/null |
    sed -n 's|^ *Test *#[0-9]*: \(.*/\)\{0,1\}\([^/]*\)$|\2|p' | sort -u)
  [ ${#programs[@]} -gt 0 ] || { echo "no test selected in $dir" >&2; exit 1; }
  targets=(--target "${programs[@]}")
fi
cmake --build "$dir" -j "$jobs" "${targets[@]}"
