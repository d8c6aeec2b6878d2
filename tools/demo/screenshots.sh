#!/usr/bin/env bash
# Screenshots of the editor at both scales, as a host shows it: a private
# Xvfb, pulsewane-preview with --scale 1 and --scale 2, the pointer resting
# on the tremolo speed knob so that its caption reads the speed, and
# ImageMagick's import of the host's window. Writes editor-scale1.png
# (253 x 400) and editor-scale2.png (506 x 800) into DEMO_DIR.
#
#   tools/demo/screenshots.sh BUILD_DIR DEMO_DIR      (run_demo.sh runs it)
set -euo pipefail

build=${1:-build}
out=${2:-demo}
preview=$build/pulsewane-preview
for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshots.sh: $tool is missing (./build.sh demo installs it)" >&2
    exit 1
  fi
done
if [ ! -x "$preview" ]; then
  echo "screenshots.sh: $preview is not built" >&2
  exit 1
fi
mkdir -p "$out"

# Xvfb picks a free display and writes its number once it takes clients;
# its process id comes down the same pipe, in either order. -noreset: the
# server must outlive the 1x preview, its only client, for the 2x one.
exec {serverfd}< <(Xvfb -displayfd 1 -screen 0 1024x1024x24 -nolisten tcp -noreset 2>/dev/null &
                   echo "pid $!")
xvfb="" number=""
while [ -z "$xvfb" ] || [ -z "$number" ]; do
  read -r -t 60 line <&"$serverfd" || { echo "screenshots.sh: Xvfb did not start within 60 s" >&2; exit 1; }
  case $line in
    pid\ *) xvfb=${line#pid } ;;
    *) number=$line ;;
  esac
done
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=:$number

for scale in 1 2; do
  # Ended below once the screenshot is taken; the limit is for a script
  # that stops in between.
  "$preview" --scale "$scale" --seconds 300 &
  shown=$!
  # The host shows its window before it opens the editor, which enlarges
  # it to the face; an instrumented build on two loaded cores may take a
  # while to get there, so the wait is by the clock, not by tries.
  face="$((253 * scale))x$((400 * scale))"
  window="" size=""
  deadline=$((SECONDS + 120))
  while [ "$size" != "$face" ] && [ "$SECONDS" -lt "$deadline" ]; do
    if ! kill -0 "$shown" 2>/dev/null; then
      echo "screenshots.sh: the preview ended before it showed the editor at ${scale}x" >&2
      exit 1
    fi
    [ -n "$window" ] || window=$(xdotool search --name "Pulsewane preview" 2>/dev/null | head -n1) || true
    [ -n "$window" ] && size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
    [ "$size" = "$face" ] || sleep 0.1
  done
  if [ "$size" != "$face" ]; then
    echo "screenshots.sh: the preview showed no editor at ${scale}x within 120 s (window '${window}', size '${size}')" >&2
    exit 1
  fi
  # The tremolo speed knob's middle: 69, 248 points from the top-left.
  xdotool mousemove --window "$window" $((69 * scale)) $((248 * scale))
  sleep 1.5
  import -window "$window" "png:$out/editor-scale$scale.png"
  kill "$shown"
  wait "$shown" || true
  echo "Editor at ${scale}x: $out/editor-scale$scale.png"
done
