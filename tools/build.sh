#!/usr/bin/env bash
# Configures and builds one flavour of the project into build/<flavour>.
#   tools/build.sh [release|asan|tsan|fuzz]
#   KETTLE_JOBS    parallel compile jobs (default: all cores)
#   KETTLE_WERROR  ON: warnings are errors (tools/run-tests.sh sets it);
#                  unset keeps the folder's earlier choice
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
dir="$root/build/$flavour"
jobs=${KETTLE_JOBS:-$(nproc)}

targets=()
case "$flavour" in
  release) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DKETTLE_SANITIZE=asan -DKETTLE_BENCH=OFF) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug -DKETTLE_SANITIZE=tsan -DKETTLE_BENCH=OFF) ;;
  fuzz)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKETTLE_FUZZ=ON -DKETTLE_BENCH=OFF
                 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
           targets=(--target fuzzers) ;;
  *) echo "unknown flavour: $flavour" >&2; exit 2 ;;
esac
[ -n "${KETTLE_WERROR:-}" ] && args+=(-DKETTLE_WERROR="$KETTLE_WERROR")

cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
