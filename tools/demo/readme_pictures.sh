#!/usr/bin/env bash
# The README's two pictures, drawn by the demo's own code: the face of
# "Rotary" at 2x and the envelope plot of its render, into OUT_DIR
# (docs/images by default; tests/readme compares them with the committed ones).
#
#   tools/demo/readme_pictures.sh BUILD_DIR [OUT_DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-$here/../../docs/images}
program=9   # "Rotary": both stages, fast enough to see in four seconds

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$here/run_demo.sh" "$build" "$scratch" "$program" >/dev/null
mkdir -p "$out"
cp "$scratch"/0"$program"-*-face.png "$out/face.png"
plot=$(ls "$scratch"/0"$program"-*.png | grep -v -- '-face\.png$')
cp "$plot" "$out/envelope.png"
