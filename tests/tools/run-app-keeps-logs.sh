#!/usr/bin/env bash
# The run command keeps a run's logs after it: tools/run-app.sh runs on a
# private Xvfb with state, data and home folders and ports of its own, is
# stopped once the application has subscribed on the broker, and the folder
# it named at start must still hold the application's, the broker's (with
# the subscription) and the stand-in's logs.
# With --ctrl-c it runs as a user without a display runs it, on its own
# Xvnc, and is stopped as such a user stops it, with Ctrl+C in the terminal
# (SIGINT to its whole process group): the application must end before its
# X server, never reporting that the X connection broke.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
run= logs=
ctrl_c=0
[ "${1:-}" = --ctrl-c ] && ctrl_c=1
# Stops the run command (its process id ends the folder's name) and with it
# the private X server it runs on.
stop() {
  if ((ctrl_c)); then
    [ -n "$run" ] && kill -INT -- "-$run" 2>/dev/null && wait "$run" 2>/dev/null
  else
    [ -n "$logs" ] && kill -TERM "${logs##*-}" 2>/dev/null
    [ -n "$run" ] && kill "$run" 2>/dev/null && wait "$run" 2>/dev/null
  fi
  run=
}
cleanup() {
  stop
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- the run command said:" >&2
  cat "$work/run.out" >&2
  exit 1
}

# The whole wait ends well before CTest's time-out for this test (600 s),
# so that a run that never gets there still says why here.
deadline=$((SECONDS + 480))
waiting() { ((SECONDS < deadline)); }

export HOME="$work/home" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
# Free ports the run command finds itself, at the moment it takes them:
# ports looked up here could be taken by another test before it starts.
export KETTLE_LOCAL_BROKER_PORT=0 KETTLE_DEVCLOUD_PORT=0
# CTest runs this from the built folder, beside other tests: what it runs is
# built already, and a build here would reconfigure a folder in use. It runs
# the programs of the folder it was built in (CTest names it), which need not
# be the checkout's build/release.
export KETTLE_RUN_BUILT=1
: "${KETTLE_BUILD_DIR:?the build folder whose programs to run (CTest sets it)}"
export KETTLE_BUILD_DIR
unset KETTLE_BROKER_HOST KETTLE_REST_BASE_URL
mkdir -p "$HOME"

if ((ctrl_c)); then
  # As a terminal's job, without a display: job control gives it a process
  # group of its own and leaves SIGINT to it (a plain background job would
  # ignore it).
  set -m
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/tools/run-app.sh" >"$work/run.out" 2>&1 &
  set +m
else
  "$root/tools/with-xvfb.sh" "$root/tools/run-app.sh" >"$work/run.out" 2>&1 &
fi
run=$!

# The folder named at start, "<time>-<pid of the run command>".
while waiting; do
  logs=$(sed -n 's/^Logs of this run: //p' "$work/run.out" | head -n 1)
  [ -n "$logs" ] && break
  kill -0 "$run" 2>/dev/null || fail "the run command ended before naming its log folder"
  sleep 0.5
done
[ -n "$logs" ] || fail "no log folder named"
case "$logs" in
  "$XDG_STATE_HOME"/Kettle/runs/*) ;;
  *) fail "the log folder $logs is not in the user's state folder" ;;
esac

# A subscription of the application: "<client id> <qos> <topic>". The
# stand-in's simulated kettles ("simkettle-..." clients) subscribe too, often
# before the application has started, so theirs do not count.
subscribed='^[^ ]*: [^ ]+ [0-2] [^ ]+$'
app_subscribed() {
  grep -E "$subscribed" "$logs/broker.log" 2>/dev/null | grep -vq '^[^ ]*: simkettle-'
}
while waiting; do
  app_subscribed && break
  kill -0 "$run" 2>/dev/null || fail "the run command ended before the application subscribed"
  sleep 0.5
done
app_subscribed || fail "the broker logged no subscription of the application"

stop

for log in app.log broker.log cloud.log; do
  [ -f "$logs/$log" ] || fail "$log is gone after the run"
done
grep -q 'New client connected' "$logs/broker.log" || fail "the broker log lost its connections"
if ((ctrl_c)); then
  grep -q 'served over VNC' "$work/run.out" || fail "the run did not use its own X server"
  if grep -q 'X11 connection broke' "$logs/app.log"; then
    fail "the X server went before the application: $(grep 'X11 connection broke' "$logs/app.log")"
  fi
fi
[ "$(readlink "$XDG_STATE_HOME/Kettle/runs/last")" = "$(basename "$logs")" ] || fail "runs/last is not this run"
echo "kept: $(ls "$logs")"
