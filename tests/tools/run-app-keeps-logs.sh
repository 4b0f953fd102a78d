#!/usr/bin/env bash
# The run command keeps a run's logs after it: tools/run-app.sh runs on a
# private Xvfb with state, data and home folders and ports of its own, is
# stopped once the application has subscribed on the broker, and the folder
# it named at start must still hold the application's, the broker's (with
# the subscription) and the stand-in's logs.
# With --ctrl-c it runs as a user without a display runs it, on its own
# Xvnc, and is stopped as such a user stops it, with Ctrl+C in the terminal:
# the application must end before its X server, never reporting that the X
# connection broke.
set -uo pipefail
work=$(mktemp -d)
ctrl_c=0
[ "${1:-}" = --ctrl-c ] && ctrl_c=1
source "$(dirname "$0")/run-app-session.sh"

start_run "$work"
case "$logs" in
  "$XDG_STATE_HOME"/Kettle/runs/*) ;;
  *) fail "the log folder $logs is not in the user's state folder" ;;
esac
wait_for "the application subscribed on the broker" app_subscribed

kept=$logs
stop

for log in app.log broker.log cloud.log; do
  [ -f "$kept/$log" ] || fail "$log is gone after the run"
done
grep -q 'New client connected' "$kept/broker.log" || fail "the broker log lost its connections"
if ((ctrl_c)); then
  grep -q 'served over VNC' "$work/run.out" || fail "the run did not use its own X server"
  if grep -q 'X11 connection broke' "$kept/app.log"; then
    fail "the X server went before the application: $(grep 'X11 connection broke' "$kept/app.log")"
  fi
fi
[ "$(readlink "$XDG_STATE_HOME/Kettle/runs/last")" = "$(basename "$kept")" ] || fail "runs/last is not this run"
echo "kept: $(ls "$kept")"
