# Sourced by the tests of the run command (tools/run-app.sh): runs it on a
# private Xvfb with state, data and home folders and ports of its own, and
# follows it through the log folder it names at start. Each test sets work
# (its temporary folder) before sourcing this, and KETTLE_BUILD_DIR (CTest
# gives it) names the build folder whose programs to run. With ctrl_c=1
# set before sourcing, the command runs as a user without a display runs it,
# on its own Xvnc, and stop() ends it as such a user does, with Ctrl+C in
# the terminal (SIGINT to its whole process group).
ctrl_c=${ctrl_c:-0}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
run= logs=

# Stops the run command (its process id ends the folder's name) and with it
# the private X server it runs on.
stop() {
  if ((ctrl_c)); then
    [ -n "$run" ] && kill -INT -- "-$run" 2>/dev/null && wait "$run" 2>/dev/null
  else
    [ -n "$logs" ] && kill -TERM "${logs##*-}" 2>/dev/null
    [ -n "$run" ] && kill "$run" 2>/dev/null && wait "$run" 2>/dev/null
  fi
  run= logs=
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
  [ -n "$logs" ] && { echo "--- the application's log:" >&2; cat "$logs/app.log" >&2; }
  exit 1
}

# The whole wait ends well before CTest's time-out for the test (600 s), so
# that a run that never gets there still says why here.
deadline=$((SECONDS + 480))
waiting() { ((SECONDS < deadline)); }

# Starts the run command with folders of its own below home (a folder of
# work) and waits until it names its log folder (logs).
start_run() {
  local home=$1
  export HOME="$home/home" XDG_STATE_HOME="$home/state" XDG_DATA_HOME="$home/data"
  # Free ports the run command finds itself, at the moment it takes them:
  # ports looked up here could be taken by another test before it starts.
  export KETTLE_LOCAL_BROKER_PORT=0 KETTLE_DEVCLOUD_PORT=0
  # CTest runs the test from the built folder, beside other tests: what it
  # runs is built already, and a build here would reconfigure a folder in
  # use. It runs the programs of the folder it was built in (CTest names
  # it), which need not be the checkout's build/release.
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
}

# A subscription of the application: "<client id> <qos> <topic>". The
# stand-in's simulated kettles ("simkettle-..." clients) subscribe too, often
# before the application has started, so theirs do not count.
app_subscribed() {
  grep -E '^[^ ]*: [^ ]+ [0-2] [^ ]+$' "$logs/broker.log" 2>/dev/null | grep -vq '^[^ ]*: simkettle-'
}

# Waits while the run command runs until the command given succeeds.
wait_for() {
  local what=$1
  shift
  while waiting; do
    "$@" && return 0
    kill -0 "$run" 2>/dev/null || fail "the run command ended before $what"
    sleep 0.5
  done
  "$@" || fail "no sign in time that $what"
}
