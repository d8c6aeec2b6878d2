#!/usr/bin/env bash
# The LV2 edition beside the LV2 tremolos Debian ships, through lilv's own
# lv2bench (48 kHz, blocks of 512, every control at its default), in one
# run: ns per stereo frame for each, and each peer's time over ours.
#
#   bench/lv2bench.sh BUILD_DIR [FRAMES [REPETITIONS]]
#
# Each plug-in runs REPETITIONS times (default 5) over FRAMES frames
# (default 2^23) and its best run counts. A peer that is not installed
# (calf-plugins, guitarix-lv2) is skipped, and the table says so.
set -euo pipefail
build=$(cd "${1:?usage: lv2bench.sh BUILD_DIR [FRAMES [REPETITIONS]]}" && pwd)
frames=${2:-8388608}
repetitions=${3:-5}

ours="urn:brennick-music:pulsewane"
peers=(
  "Calf Pulsator|http://calf.sourceforge.net/plugins/Pulsator"
  "guitarix tremolo|http://guitarix.sourceforge.net/plugins/gx_tremolo#_tremolo"
)

command -v lv2bench >/dev/null || { echo "lv2bench is missing (lilv-utils)" >&2; exit 1; }

# A search path of our bundle alone plus the system's, so that lilv meets no
# other folder of the build and no installed copy of ours.
path=$(mktemp -d)
trap 'rm -rf "$path"' EXIT
ln -s "$build/Pulsewane.lv2" "$path/Pulsewane.lv2"
export LV2_PATH="$path:/usr/lib/lv2:/usr/local/lib/lv2"
installed=$(lv2ls)

# Best time in seconds of REPETITIONS runs; lv2bench crashes on a URI it
# cannot find, so only listed ones get here.
best_seconds() {
  local uri=$1 best="" t
  for ((r = 0; r < repetitions; ++r)); do
    t=$(lv2bench -n "$frames" "$uri" | awk -v uri="$uri" '$2 == uri { print $1 }')
    [ -n "$t" ] || { echo "lv2bench measured nothing for $uri" >&2; exit 1; }
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

grep -qxF "$ours" <<<"$installed" || { echo "$ours is not in $build/Pulsewane.lv2" >&2; exit 1; }
our_seconds=$(best_seconds "$ours")
ns() { awk -v s="$1" -v n="$frames" 'BEGIN { printf "%.2f", s * 1e9 / n }'; }

echo "== lv2bench: 48 kHz, blocks of 512, $frames frames, best of $repetitions, defaults"
printf '%-20s %12s %10s\n' "plug-in" "ns/frame" "vs ours"
printf '%-20s %12s %10s\n' "Pulsewane" "$(ns "$our_seconds")" "1.0x"
for peer in "${peers[@]}"; do
  name=${peer%%|*}
  uri=${peer#*|}
  if ! grep -qxF "$uri" <<<"$installed"; then
    printf '%-20s %12s %10s\n' "$name" "-" "not installed, skipped"
    continue
  fi
  seconds=$(best_seconds "$uri")
  ratio=$(awk -v a="$seconds" -v b="$our_seconds" 'BEGIN { printf "%.0fx", a / b }')
  printf '%-20s %12s %10s\n' "$name" "$(ns "$seconds")" "$ratio"
done
