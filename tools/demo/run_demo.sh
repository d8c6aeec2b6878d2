#!/usr/bin/env bash
# The demo: renders a test signal of its own through each factory program
# with pulsewane-render and writes, into DEMO_DIR, one WAV and one envelope
# plot per program (and a picture of the editor face at 2x when the build
# has the face tool, with one more of the LV2, CLAP and VST 3 editions' face
# synced to the song's tempo), screenshots of the editor at 1x and 2x on a
# private X server (screenshots.sh, when the build has the preview), then
# prints the table of programs, rates and files. With a program's number,
# only that program, and no synced face and no screenshots (the README's
# pictures are made so).
#
#   tools/demo/run_demo.sh BUILD_DIR DEMO_DIR [PROGRAM]   (./build.sh demo runs it)
set -euo pipefail

build=${1:-build}
out=${2:-demo}
only=${3:-}
render=$build/pulsewane-render
signal=$build/tools/demo/pulsewane-demo-signal
plot=$build/tools/demo/pulsewane-envelope-plot
face=""
for candidate in "$build/pulsewane-face" "$build/tools/face/pulsewane-face"; do
  if [ -x "$candidate" ]; then face=$candidate; break; fi
done

for tool in "$render" "$signal" "$plot"; do
  if [ ! -x "$tool" ]; then
    echo "run_demo.sh: $tool is not built; run ./build.sh demo" >&2
    exit 1
  fi
done

mkdir -p "$out"
dry=$out/test-signal.wav
"$signal" "$dry" 4
echo "Test signal: $dry (4 s of a sustained A major chord, 44.1 kHz stereo)"

# One value of the --info report: "Parameter N: NAME | value V | ...".
parameter_value() {
  sed -n "s/^Parameter $2: .* | value \([^ |]*\) | .*/\1/p" <<<"$1"
}

# Periods a second at 44.1 kHz with code 7: 441000 x speed over the table
# length (18002 steps for the tremolo, 36004 for the panner).
rate_hz() {
  awk -v speed="$1" -v steps="$2" 'BEGIN { printf "%.2f", 441000 * speed / steps }'
}

rows=()
count=$("$render" --info | sed -n 's/^Programs: \([0-9]*\).*/\1/p')
for ((n = 0; n < count; n++)); do
  if [ -n "$only" ] && [ "$n" != "$only" ]; then continue; fi
  info=$("$render" --info --program "$n")
  name=$(sed -n "s/^Program $n: //p" <<<"$info")
  slug=$(printf '%02d-%s' "$n" "$(tr 'A-Z' 'a-z' <<<"$name" | tr -cs 'a-z0-9' '-' | sed 's/-$//')")
  tremolo=$(rate_hz "$(parameter_value "$info" 1)" 18002)
  panner=$(rate_hz "$(parameter_value "$info" 3)" 36004)

  "$render" --program "$n" "$dry" "$out/$slug.wav"
  "$plot" --dry "$dry" --title "$name" \
    --subtitle "program $n: tremolo $tremolo Hz, panner $panner Hz (at 44.1 kHz)" \
    "$out/$slug.wav" "$out/$slug.png"
  files="$slug.wav, $slug.png"
  if [ -n "$face" ]; then
    "$face" --program "$name" "$out/$slug-face.png"
    files="$files, $slug-face.png"
  fi
  rows+=("$(printf '%-3s %-15s %11s %10s   %s' "$n" "$name" "$tremolo" "$panner" "$files")")
done

if [ -z "$only" ] && [ -n "$face" ]; then
  # The first program with the tremolo on 1/8 T and the panner on 1/4 at
  # 120 BPM: the speed knobs dimmed, their captions the note values' rates.
  first=$("$render" --info --program 0 | sed -n "s/^Program 0: //p")
  "$face" --program "$first" --edition lv2 --tremolo-sync "1/8 T" --panner-sync 1/4 \
    --tempo 120 "$out/synced-face.png"
  synced="synced-face.png (\"$first\", tremolo 1/8 T, panner 1/4, 120 BPM; the LV2, CLAP and VST 3 editions)"
fi

if [ -z "$only" ] && [ -x "$build/pulsewane-preview" ]; then
  "$(dirname "$0")/screenshots.sh" "$build" "$out"
fi

echo
echo "Rendered into $out/:"
printf '%-3s %-15s %11s %10s   %s\n' "#" "program" "tremolo Hz" "panner Hz" "files"
printf '%s\n' "${rows[@]}"
if [ -n "${synced:-}" ]; then echo "Synced face: $synced"; fi
