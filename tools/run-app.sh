#!/usr/bin/env bash
# Builds the application and runs it against a local cloud: a mosquitto broker
# and the stand-in of the REST service with its simulated kettles
# (tools/devcloud), started on fixed loopback ports and stopped when the
# application exits. With KETTLE_BROKER_HOST or KETTLE_REST_BASE_URL already
# set, the application talks to that broker or service instead.
#   KETTLE_LOCAL_BROKER_PORT  the local broker's port (default 18830)
#   KETTLE_DEVCLOUD_PORT      the stand-in's port (default 18080)
#   KETTLE_DEVCLOUD_DATA      the folder the stand-in keeps its accounts, kettles,
#                             modes and chat in, from one run to the next
#                             (default: devcloud in the user's data folder)
#   KETTLE_DEVCLOUD_RESET     1: the stand-in starts afresh with its demo data
#   KETTLE_VNC_PORT           without a display: the VNC port (default 5900 + N)
#   KETTLE_RUN_BUILT          1: run what build/release holds, without installing
#                             or building first (the run command's own test runs
#                             beside other tests of that folder)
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
if [ "${KETTLE_RUN_BUILT:-}" != 1 ]; then
  "$root/tools/install-deps.sh"
  "$root/tools/build.sh" release kettle devcloud-server
fi
bin="$root/build/release"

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
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
  echo "Logs of this run: $logs"
}
trap cleanup EXIT
trap 'exit 143' INT TERM

# Waits until the process listens on the loopback port.
wait_for_port() {
  local port=$1 pid=$2 log=$3
  for _ in $(seq 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  cat "$log" >&2
  echo "nothing listens on 127.0.0.1:$port" >&2
  return 1
}

if [ -z "${KETTLE_BROKER_HOST:-}" ]; then
  # A broker of our own on loopback, with an account made for this run.
  broker_port=${KETTLE_LOCAL_BROKER_PORT:-18830}
  export KETTLE_BROKER_HOST=127.0.0.1 KETTLE_BROKER_PORT=$broker_port
  export KETTLE_BROKER_USER=local KETTLE_BROKER_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  mosquitto_passwd -b -c "$work/passwd" "$KETTLE_BROKER_USER" "$KETTLE_BROKER_PASSWORD" >/dev/null
  # "user": run as root, mosquitto would switch to its own user and then
  # fail to read this private folder.
  cat >"$work/mosquitto.conf" <<CONF
listener $broker_port 127.0.0.1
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
  # The broker writes its log itself, line by line; what it says before it
  # has read this goes to the same file.
  mosquitto -c "$work/mosquitto.conf" >>"$logs/broker.log" 2>&1 &
  pids+=($!)
  wait_for_port "$broker_port" "${pids[-1]}" "$logs/broker.log"
fi

if [ -z "${KETTLE_REST_BASE_URL:-}" ]; then
  port=${KETTLE_DEVCLOUD_PORT:-18080}
  data_home=${XDG_DATA_HOME:-$HOME/.local/share}
  cloud_args=(--port "$port" --kettles --data "${KETTLE_DEVCLOUD_DATA:-$data_home/Kettle/devcloud}")
  [ "${KETTLE_DEVCLOUD_RESET:-}" = 1 ] && cloud_args+=(--reset)
  "$bin/tools/devcloud/devcloud-server" "${cloud_args[@]}" >"$logs/cloud.log" 2>&1 &
  pids+=($!)
  wait_for_port "$port" "${pids[-1]}" "$logs/cloud.log"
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
  Xvnc ":$n" -localhost -SecurityTypes None -geometry 640x1136 -depth 24 -rfbport "$vnc_port" \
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
"$bin/src/kettle" "$@" > >(tee -a "$logs/app.log") 2> >(tee -a "$logs/app.log" >&2) &
pids+=($!)
wait "${pids[-1]}"
