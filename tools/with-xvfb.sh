#!/usr/bin/env bash
# Runs a command in a real X window on a private Xvfb of its own:
#   tools/with-xvfb.sh <command> [arguments...]
# The server listens on no TCP port (a local socket only) and takes the first
# free display number itself (-displayfd: it tries each number and writes the
# one it got once it accepts connections), so runs side by side never share a
# display. The command sees DISPLAY and QT_QPA_PLATFORM=xcb; the server stops
# when the command ends, and the command's exit status is the script's.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing (Debian: xvfb; tools/install-deps.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
# The number arrives once the server is ready; a server that fails closes
# the pipe without one.
display=
if ! read -r -t 30 display <"$work/display" || [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
