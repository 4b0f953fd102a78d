#!/usr/bin/env bash
# Builds the application and runs it against the local stand-in of the cloud
# (tools/devcloud), which it starts on a fixed loopback port and stops when
# the application exits. With KETTLE_REST_BASE_URL already set, the
# application talks to that address instead and no stand-in is started.
#   KETTLE_DEVCLOUD_PORT   the stand-in's port (default 18080)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" release
bin="$root/build/release"

if [ -z "${KETTLE_REST_BASE_URL:-}" ]; then
  port=${KETTLE_DEVCLOUD_PORT:-18080}
  log=$(mktemp)
  "$bin/tools/devcloud/devcloud-server" --port "$port" >"$log" 2>&1 &
  cloud=$!
  trap 'kill "$cloud" 2>/dev/null; wait "$cloud" 2>/dev/null; rm -f "$log"' EXIT
  # The stand-in prints one line once it listens.
  for _ in $(seq 100); do
    grep -q "listening" "$log" && break
    if ! kill -0 "$cloud" 2>/dev/null; then
      cat "$log" >&2
      exit 1
    fi
    sleep 0.05
  done
  grep -q "listening" "$log" || { echo "devcloud-server did not start" >&2; exit 1; }
  export KETTLE_REST_BASE_URL="http://127.0.0.1:$port/rest/"
fi

"$bin/src/kettle" "$@"
