#!/usr/bin/env bash
# Draws the bundle's pictures into resources/images with the QPainter program
# tools/make-pictures/make-pictures.cpp (needs qt6-base-dev and the Chinese
# font fonts-wqy-microhei). The pictures are committed; run this after
# changing the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$work/make-pictures" "$root/tools/make-pictures/make-pictures.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/make-pictures" "$root/resources/images"
ls "$root/resources/images"
