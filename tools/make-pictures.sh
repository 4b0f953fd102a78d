#!/usr/bin/env bash
# Draws the bundle's pictures into resources/images and the local cloud
# stand-in's into tools/devcloud/pictures with the QPainter program in
# tools/make-pictures (needs qt6-base-dev and the Chinese font
# fonts-wqy-microhei). The pictures are committed; run this after changing
# the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$work/make-pictures" "$root/tools/make-pictures/make-pictures.cpp" \
    "$root/tools/make-pictures/cloud-pictures.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make-pictures" "$root/resources/images" "$root/tools/devcloud/pictures"
ls "$root/resources/images" "$root/tools/devcloud/pictures"
