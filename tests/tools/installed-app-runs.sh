#!/usr/bin/env bash
# The program runs wherever it lies, with the build folder out of its reach:
# `cmake --install` into a temporary prefix places the program, the stand-in
# and every plugin. Run from there, and from a folder it was copied into
# with its plugins, the program opens its MQTT port (it subscribes on the
# broker) with its plugins mapped from where it lies and nothing mapped from
# the build folder. Copied without the mosquitto plugin, the registry's
# opening ends with its error in the log and the program never subscribes.
set -uo pipefail
work=$(mktemp -d)
source "$(dirname "$0")/run-app-session.sh"

build=$(realpath "${KETTLE_BUILD_DIR:?the build folder to install (CTest sets it)}")
cmake --install "$build" --prefix "$work/installed" >"$work/run.out" 2>&1 || fail "cmake --install failed"
for file in bin/kettle bin/devcloud-server \
  lib/kettle/plugins/lib{keyring,multimedia,webengine,qrcode,mosquitto}plugin.so; do
  [ -f "$work/installed/$file" ] || fail "the installation lacks $file"
done
# A folder of its own: the programs and the plugins side by side.
mkdir -p "$work/copied/bin" "$work/unplugged/bin"
cp "$work/installed/bin/"* "$work/installed/lib/kettle/plugins/"* "$work/copied/bin/"
cp "$work/copied/bin/"* "$work/unplugged/bin/"
rm "$work/unplugged/bin/libmosquittoplugin.so"

# The process of the program at path, once it runs.
program_pid() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$1" ] && { echo "${proc#/proc/}"; return 0; }
  done
  return 1
}

for layout in installed copied; do
  prefix="$work/$layout"
  KETTLE_INSTALLED="$prefix" start_run "$work/$layout-run"
  wait_for "the $layout program subscribed on the broker" app_subscribed
  pid=$(program_pid "$prefix/bin/kettle") || fail "no $layout program running"
  maps=$(cat "/proc/$pid/maps")
  grep -q " $prefix/.*/libmosquittoplugin\.so\$" <<<"$maps" || fail "the $layout program's broker client is not its own"
  if grep -F " $build/" <<<"$maps"; then
    fail "the $layout program maps the files above from the build folder"
  fi
  stop
done

KETTLE_INSTALLED="$work/unplugged" start_run "$work/unplugged-run"
unreachable() { grep -q 'kettles cannot be reached on this installation' "$logs/app.log" 2>/dev/null; }
wait_for "the program without its broker client says that kettles cannot be reached" unreachable
grep -q 'kettles cannot be reached over the broker: ' "$logs/app.log" || fail "the missing plugin was not named"
app_subscribed && fail "the program subscribed without its broker client"
stop
echo "the installed and the copied program reached the broker; the unplugged one said why it cannot"
