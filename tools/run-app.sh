#!/usr/bin/env bash
# Builds the application and runs it against a local cloud: a mosquitto broker
# and the stand-in of the REST service with its simulated kettles
# (tools/devcloud), started on loopback ports (fixed ones unless told
# otherwise) and stopped when the application exits. With KETTLE_BROKER_HOST
# or KETTLE_REST_BASE_URL already set, the application talks to that broker
# or service instead.
#   KETTLE_LOCAL_BROKER_PORT  the local broker's port (default 18830; 0: a free
#                             one, chosen here)
#   KETTLE_DEVCLOUD_PORT      the stand-in's port (default 18080; 0: a free one,
#                             chosen by the stand-in)
#   KETTLE_DEVCLOUD_DATA      the folder the stand-in keeps its accounts, kettles,
#                             modes and chat in, from one run to the next
#                             (default: devcloud in the user's data folder)
#   KETTLE_DEVCLOUD_RESET     1: the stand-in starts afresh with its demo data
#   KETTLE_VNC_PORT           without a display: the VNC port (default 5900 + N)
#   KETTLE_BUILD_DIR          the build folder to run (and build) the programs of
#                             (default: build/release of this checkout; a test
#                             gives the folder it was built in)
#   KETTLE_RUN_BUILT          1: run what the build folder holds, without
#                             installing or building first (the run command's own
#                             test runs beside other tests of that folder)
#   KETTLE_INSTALLED          an installation prefix (cmake --install ... --prefix P):
#                             run P/bin/kettle against P/bin/devcloud-server, with
#                             nothing built and no build folder needed
# Without a display (DISPLAY and WAYLAND_DISPLAY unset) the application runs
# on a private X server, Xvnc, that listens on loopback only, and the script
# prints the address to point a VNC viewer at.
# It builds only what running needs: the application with the plugins it
# loads, and the stand-in (tools/run-tests.sh builds the rest). Each run's
# logs (application, broker with every subscribe and unsubscribe, stand-in,
# X server) stay after it in a folder named at start,
# ${XDG_STATE_HOME:-~/.local/state}/Kettle/runs/<UTC time>; runs/last is the
# newest, and the ten newest runs are kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="${KETTLE_BUILD_DIR:-$root/build/release}"
app="$bin/src/kettle" cloud="$bin/tools/devcloud/devcloud-server"
if [ -n "${KETTLE_INSTALLED:-}" ]; then
  app="$KETTLE_INSTALLED/bin/kettle" cloud="$KETTLE_INSTALLED/bin/devcloud-server"
elif [ "${KETTLE_RUN_BUILT:-}" != 1 ]; then
  "$root/tools/install-deps.sh"
  if [ -n "${KETTLE_BUILD_DIR:-}" ]; then
    # A folder configured elsewhere keeps its own configuration.
    cmake --build "$bin" --target kettle devcloud-server
  else
    "$root/tools/build.sh" release kettle devcloud-server
  fi
fi

# What a run leaves behind: the logs, readable by the user alone (they name
# the account's kettles and what was said in the chat).
runs="${XDG_STATE_HOME:-$HOME/.local/state}/Kettle/runs"
logs="$runs/$(date -u +%Y%m%d-%H%M%S)-$$"
mkdir -p "$runs" && chmod 700 "$runs" && mkdir "$logs"
ln -sfn "$(basename "$logs")" "$runs/last"
# The ten newest runs stay (names sort by time).
kept=("$runs"/*-*/)
for ((i = 0; i < ${#kept[@]} - 10; i++)); do rm -rf "${kept[i]}"; done
echo "Logs of this run: $logs"

work=$(mktemp -d)
pids=()
# Stops the programs in the reverse order of their start, each gone before
# the next is told: the application before the X server it draws on (which
# it would otherwise report broken) and before the broker and the stand-in
# it talks to.
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
  echo "Logs of this run: $logs"
}
trap cleanup EXIT
trap 'exit 143' INT TERM

# Waits until the program's log, from line first on, holds a line that
# matches each pattern given, while the program runs: the program itself
# says it listens (something else listening on the port proves nothing).
# Fails after a minute (a busy machine starts programs slowly), or as soon
# as the program ends; the log is shown on the second.
wait_for_log() {
  local pid=$1 log=$2 first=$3 deadline=$((SECONDS + 60)) pattern said
  shift 3
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; return 1; }
    said=1
    for pattern in "$@"; do
      tail -n "+$first" "$log" 2>/dev/null | grep -qE "$pattern" || { said=0; break; }
    done
    ((said)) && return 0
    sleep 0.05
  done
  echo "no word from the program in $log after a minute" >&2
  return 1
}

if [ -z "${KETTLE_BROKER_HOST:-}" ]; then
  # A broker of our own on loopback, with an account made for this run.
  export KETTLE_BROKER_HOST=127.0.0.1
  export KETTLE_BROKER_USER=local KETTLE_BROKER_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  mosquitto_passwd -b -c "$work/passwd" "$KETTLE_BROKER_USER" "$KETTLE_BROKER_PASSWORD" >/dev/null
  broker_port=${KETTLE_LOCAL_BROKER_PORT:-18830}
  # Port 0: ports below the system's range for ports it hands out itself,
  # tried until one is free (mosquitto cannot take one of the system's
  # choosing and say which).
  tries=1
  [ "$broker_port" = 0 ] && tries=20
  for ((try = 1; try <= tries; try++)); do
    port=$broker_port
    [ "$port" = 0 ] && port=$((10000 + RANDOM % 22000))
    # "user": run as root, mosquitto would switch to its own user and then
    # fail to read this private folder.
    cat >"$work/mosquitto.conf" <<CONF
listener $port 127.0.0.1
allow_anonymous false
password_file $work/passwd
user $(id -un)
log_dest file $logs/broker.log
log_timestamp_format %Y-%m-%dT%H:%M:%S
log_type error
log_type warning
log_type notice
log_type information
log_type subscribe
log_type unsubscribe
connection_messages true
CONF
    # The broker writes its log itself, line by line; what it says before
    # it has read this goes to the same file. This start's lines begin
    # after the earlier tries'.
    touch "$logs/broker.log"
    first=$(($(wc -l <"$logs/broker.log") + 1))
    # A session of its own, as the X server's below: Ctrl+C is for this
    # script, which stops the application before the broker.
    setsid mosquitto -c "$work/mosquitto.conf" >>"$logs/broker.log" 2>&1 &
    pids+=($!)
    # It says "running" once every listener is open; a port it cannot
    # take ends it before.
    if wait_for_log "${pids[-1]}" "$logs/broker.log" "$first" \
      "Opening ipv4 listen socket on port $port\.\$" "mosquitto version [^ ]+ running\$" 2>"$work/broker.err"; then
      break
    fi
    if ((try == tries)) || ! tail -n "+$first" "$logs/broker.log" | grep -q 'Address already in use'; then
      cat "$work/broker.err" >&2
      echo "the broker did not open its listener on 127.0.0.1:$port" >&2
      exit 1
    fi
  done
  export KETTLE_BROKER_PORT=$port
fi

if [ -z "${KETTLE_REST_BASE_URL:-}" ]; then
  port=${KETTLE_DEVCLOUD_PORT:-18080}
  data_home=${XDG_DATA_HOME:-$HOME/.local/share}
  cloud_args=(--port "$port" --kettles --data "${KETTLE_DEVCLOUD_DATA:-$data_home/Kettle/devcloud}")
  [ "${KETTLE_DEVCLOUD_RESET:-}" = 1 ] && cloud_args+=(--reset)
  "$cloud" "${cloud_args[@]}" >"$logs/cloud.log" 2>&1 &
  pids+=($!)
  # Its one line once it listens and its kettles are on the broker, naming
  # the port it took (the one asked for, or with 0 one of its own choosing).
  listening='^devcloud listening on http://127\.0\.0\.1:([0-9]+)/'
  wait_for_log "${pids[-1]}" "$logs/cloud.log" 1 "$listening" || {
    echo "the stand-in did not say that it listens" >&2
    exit 1
  }
  port=$(sed -nE "s|$listening.*|\1|p" "$logs/cloud.log" | head -n 1)
  export KETTLE_REST_BASE_URL="http://127.0.0.1:$port/rest/"
  # The about screen's product site: the stand-in's page of it.
  export KETTLE_PRODUCT_WEB_SITE=${KETTLE_PRODUCT_WEB_SITE:-"http://127.0.0.1:$port/rest/page/site/index.html"}
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # A free display number: no socket and no lock file.
  n=20
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  vnc_port=${KETTLE_VNC_PORT:-$((5900 + n))}
  # -localhost: 127.0.0.1 and ::1 only; nobody on the network can reach it.
  # A session of its own: Ctrl+C in the terminal reaches this script, which
  # stops the application first, and not the X server under it at once.
  setsid Xvnc ":$n" -localhost -SecurityTypes None -geometry 640x1136 -depth 24 -rfbport "$vnc_port" \
    >"$logs/xvnc.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || { cat "$logs/xvnc.log" >&2; exit 1; }
    sleep 0.05
  done
  export DISPLAY=":$n" QT_QPA_PLATFORM=xcb
  # 320 x 568 points fill the 640 x 1136 screen.
  export QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-2}
  echo "No display here: the application is served over VNC on 127.0.0.1:$vnc_port only."
  echo "Connect with a VNC viewer to 127.0.0.1:$vnc_port (from another machine: ssh -L $vnc_port:127.0.0.1:$vnc_port first)."
fi

# Web pages: Chromium refuses to run its sandbox as root.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

echo "Demo account: 13800138000 or demo@example.com, password kettle2024."
if [ -n "${vnc_port:-}" ]; then
  echo "To quit: press Ctrl+C here (the VNC screen has no window frame to close)."
else
  echo "To quit: close the window, or press Ctrl+C here."
fi
# Shown here and kept in the log.
"$app" "$@" > >(tee -a "$logs/app.log") 2> >(tee -a "$logs/app.log" >&2) &
pids+=($!)
wait "${pids[-1]}"
