#!/usr/bin/env bash
# The LV2 edition beside every LV2 tremolo and auto-panner Debian ships, in
# one run: each through lilv's own lv2bench (48 kHz, every control at its
# default, silence in), or, for the plug-ins lv2bench skips because they
# require options (Ping Pong Pan), through our small lilv host of the same
# shape (build/bench/pulsewane-lv2host). A plug-in of ours that does nothing
# (build/bench/PulsewaneFloor.lv2) is each host's floor: what the host spends
# around a run call. Prints ns per stereo frame, the same less the host's
# floor, and each plug-in's time over Pulsewane's in the same host, both
# plain and less the floor. Then, through our host for all alike, what an
# instance costs once one is alive: microseconds to instantiate and
# activate (lilv's own share is the floor's), and the heap it holds.
#
#   bench/lv2bench.sh BUILD_DIR [FRAMES [REPETITIONS [BLOCK]]]
#
# Each plug-in runs REPETITIONS times (default 5) over FRAMES frames
# (default 2^23) in blocks of BLOCK (default 512) and its best run counts.
# PULSEWANE_LV2_BUNDLE names another bundle of ours to measure (an older
# build, say) in place of BUILD_DIR/Pulsewane.lv2. A peer that is not
# installed (./build.sh bench installs them) is skipped, and the table says
# so.
set -euo pipefail
build=$(cd "${1:?usage: lv2bench.sh BUILD_DIR [FRAMES [REPETITIONS [BLOCK]]]}" && pwd)
frames=${2:-8388608}
repetitions=${3:-5}
block=${4:-512}
bundle=${PULSEWANE_LV2_BUNDLE:-$build/Pulsewane.lv2}
host="$build/bench/pulsewane-lv2host"

ours="urn:brennick-music:pulsewane"
floor="urn:brennick-music:pulsewane-bench-floor"
# name|URI|host (lv2bench, or ours for those lv2bench skips)|package
plugins=(
  "floor|$floor|lv2bench|"
  "Pulsewane|$ours|lv2bench|"
  "Calf Pulsator|http://calf.sourceforge.net/plugins/Pulsator|lv2bench|calf-plugins"
  "GxTremolo|http://guitarix.sourceforge.net/plugins/gx_tremolo#_tremolo|lv2bench|guitarix-lv2"
  "Gxswitched_tremolo|http://guitarix.sourceforge.net/plugins/gx_switched_tremolo_#_switched_tremolo_|lv2bench|guitarix-lv2"
  "GxTubeTremelo|http://guitarix.sourceforge.net/plugins/gxtubetremelo#tubetremelo|lv2bench|guitarix-lv2"
  "MDA RoundPan|http://drobilla.net/plugins/mda/RoundPan|lv2bench|mda-lv2"
  "floor|$floor|ours|"
  "Pulsewane|$ours|ours|"
  "Ping Pong Pan|http://distrho.sf.net/plugins/PingPongPan|ours|dpf-plugins-lv2"
)

command -v lv2bench >/dev/null || { echo "lv2bench is missing (lilv-utils)" >&2; exit 1; }
[ -x "$host" ] || { echo "$host is missing (build the bench)" >&2; exit 1; }

# A search path of our two bundles plus the system's, so that lilv meets no
# other folder of the build and no installed copy of ours.
path=$(mktemp -d)
trap 'rm -rf "$path"' EXIT
ln -s "$(cd "$bundle" && pwd)" "$path/Pulsewane.lv2"
ln -s "$build/bench/PulsewaneFloor.lv2" "$path/PulsewaneFloor.lv2"
export LV2_PATH="$path:/usr/lib/lv2:/usr/local/lib/lv2"
installed=$(lv2ls)

# Best time in seconds of REPETITIONS runs; lv2bench crashes on a URI it
# cannot find, so only listed ones get here.
best_seconds() {
  local uri=$1 which=$2 best="" t
  for ((r = 0; r < repetitions; ++r)); do
    if [ "$which" = lv2bench ]; then
      t=$(lv2bench -b "$block" -n "$frames" "$uri" 2>/dev/null | awk -v uri="$uri" '$2 == uri { print $1 }')
    else
      t=$("$host" -b "$block" -n "$frames" "$uri" | awk -v uri="$uri" '$2 == uri { print $1 }')
    fi
    [ -n "$t" ] || { echo "$which measured nothing for $uri" >&2; exit 1; }
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
ns() { awk -v s="$1" -v n="$frames" 'BEGIN { printf "%.4f", s * 1e9 / n }'; }

for uri in "$ours" "$floor"; do
  grep -qxF "$uri" <<<"$installed" || { echo "$uri is not in $path" >&2; exit 1; }
done
declare -A floor_ns ours_ns
for which in lv2bench ours; do
  floor_ns[$which]=$(ns "$(best_seconds "$floor" "$which")")
  ours_ns[$which]=$(ns "$(best_seconds "$ours" "$which")")
done

echo "== LV2 at 48 kHz, blocks of $block, $frames frames, best of $repetitions, defaults"
printf '%-20s %-9s %10s %12s %9s %12s\n' "plug-in" "host" "ns/frame" "less floor" "x ours" "x ours less"
for entry in "${plugins[@]}"; do
  IFS='|' read -r name uri which package <<<"$entry"
  if ! grep -qxF "$uri" <<<"$installed"; then
    printf '%-20s %-9s %10s  %s\n' "$name" "$which" "-" "not installed ($package), skipped"
    continue
  fi
  if [ "$uri" = "$floor" ]; then
    value=${floor_ns[$which]}
  elif [ "$uri" = "$ours" ]; then
    value=${ours_ns[$which]}
  else
    value=$(ns "$(best_seconds "$uri" "$which")")
  fi
  awk -v name="$name" -v which="$which" -v v="$value" -v f="${floor_ns[$which]}" \
    -v o="${ours_ns[$which]}" 'BEGIN {
      less = v - f; oless = o - f
      printf "%-20s %-9s %10.3f %12.3f %8.1fx", name, which, v, less, v / o
      if (oless > 0) printf " %11.1fx\n", less / oless; else printf " %12s\n", "-"
    }'
done

echo
echo "== instances through lilv (pulsewane-lv2host -c): 64 past a first, best of $repetitions"
printf '%-20s %14s %14s\n' "plug-in" "us/instance" "heap/instance"
declare -A seen
for entry in "${plugins[@]}"; do
  IFS='|' read -r name uri which package <<<"$entry"
  [ -z "${seen[$uri]:-}" ] || continue
  seen[$uri]=1
  grep -qxF "$uri" <<<"$installed" || continue
  best_us="" bytes=""
  for ((r = 0; r < repetitions; ++r)); do
    read -r us b _ < <("$host" -c "$uri")
    if [ -z "$best_us" ] || awk -v a="$us" -v b="$best_us" 'BEGIN { exit !(a < b) }'; then best_us=$us; fi
    bytes=$b
  done
  awk -v name="$name" -v us="$best_us" -v b="$bytes" \
    'BEGIN { printf "%-20s %11.2f us %11.2f kB\n", name, us, b / 1024 }'
done
