#!/usr/bin/env bash
# Makes the bundle's two short sounds with sox and lame (Debian packages
# "sox" and "lame"):
#   warning.mp3  three urgent two-tone beeps, for kettle alarms
#   prompt.mp3   one soft rising chime, for kettle events
# The results are committed under resources/sounds/; run this again only to
# change them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/resources/sounds"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

rate=22050
tone() { # file seconds synth-arguments...
  local file=$1 seconds=$2
  shift 2
  sox -n -r "$rate" -c 1 -b 16 "$file" synth "$seconds" "$@"
}

# warning: 0.12 s at 1760 Hz, 0.12 s at 1320 Hz, 0.06 s silence; three times.
tone "$work/hi.wav" 0.12 square 1760 vol 0.35 fade q 0.005 0.12 0.005
tone "$work/lo.wav" 0.12 square 1320 vol 0.35 fade q 0.005 0.12 0.005
sox -n -r "$rate" -c 1 -b 16 "$work/gap.wav" trim 0 0.06
sox "$work/hi.wav" "$work/lo.wav" "$work/gap.wav" \
    "$work/hi.wav" "$work/lo.wav" "$work/gap.wav" \
    "$work/hi.wav" "$work/lo.wav" "$work/warning.wav"

# prompt: two sine notes a fifth apart, each fading out.
tone "$work/c.wav" 0.18 sine 1046.5 vol 0.5 fade h 0.01 0.18 0.12
tone "$work/g.wav" 0.35 sine 1568 vol 0.5 fade h 0.01 0.35 0.3
sox "$work/c.wav" "$work/g.wav" "$work/prompt.wav"

for name in warning prompt; do
  lame --quiet -m m -b 64 --resample 22.05 --tt "$name" "$work/$name.wav" "$out/$name.mp3"
done
ls -l "$out"
