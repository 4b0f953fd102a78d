#!/usr/bin/env bash
# Renders every screen in its main states into build/screens/*.png with an
# index.html that shows them side by side (the CTest label "gallery").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build.sh" release
# The index shows what is in the folder: only this run's pictures, none of a
# state since renamed.
rm -rf "$root/build/screens"
ctest --test-dir "$root/build/release" -L gallery --output-on-failure
echo "Screens: $root/build/screens/index.html"
