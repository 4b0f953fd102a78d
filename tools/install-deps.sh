#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need,
# when any of them is missing. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-multimedia-dev qt6-svg-dev
  qt6-httpserver-dev qt6-websockets-dev qt6-l10n-tools qt6-translations-l10n libqt6sql6-sqlite
  qt6-webengine-dev gstreamer1.0-plugins-base
  libmosquitto-dev mosquitto mosquitto-clients
  libqrencode-dev libzxing-dev libplist-dev libicu-dev qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev mold
  fonts-wqy-microhei fonts-noto-color-emoji xvfb tigervnc-standalone-server sox lame
  dbus-daemon dbus-bin gnome-keyring
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
