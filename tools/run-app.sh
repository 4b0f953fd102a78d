#!/usr/bin/env bash
# Builds the application and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
"$root/tools/build.sh" release
exec "$root/build/release/src/kettle" "$@"
