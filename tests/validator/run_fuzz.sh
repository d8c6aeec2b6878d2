#!/usr/bin/env bash
# Builds the validator's libFuzzer targets with clang in BUILD_DIR and runs
# each for a bounded time: PULSEWANE_FUZZ_SECONDS (default 60) split between
# the VST 2 host interface (corpus tests/validator/vst2/corpus), the LV2 host
# interface (tests/validator/lv2/corpus), the CLAP host interface
# (tests/validator/clap/corpus) and the VST 3 host interface
# (tests/validator/vst3/corpus). Exits non-zero when a fuzzer finds a crash
# or a broken host expectation; the input is then in BUILD_DIR/fuzz-artifacts/
# (or fuzz-artifacts-lv2/, -clap/, -vst3/): copy it into the target's corpus
# so the suite replays it from then on.
#
#   tests/validator/run_fuzz.sh build-fuzz
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:?usage: run_fuzz.sh BUILD_DIR}
seconds=${PULSEWANE_FUZZ_SECONDS:-60}
share=$(( (seconds + 3) / 4 ))

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPULSEWANE_SANITIZE=fuzzer-no-link,address,undefined \
  -DPULSEWANE_FUZZ=ON -DPULSEWANE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target pulsewane-fuzz pulsewane-fuzz-lv2 \
  pulsewane-clap-fuzz pulsewane-vst3-fuzz

# fuzz BINARY CORPUS SUFFIX: new inputs go to a scratch corpus in the build
# folder; the repository's corpus is only read.
fuzz() {
  local binary=$1 corpus=$2 suffix=$3
  local scratch="$build/fuzz-corpus$suffix" artifacts="$build/fuzz-artifacts$suffix"
  mkdir -p "$scratch" "$artifacts"
  echo "== fuzzing $(basename "$binary") for ${share} s"
  # Only the fuzzer's own display connection rules apply: no X server here.
  env -u DISPLAY "$binary" \
    -max_total_time="$share" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$scratch" "$corpus"
}
fuzz "$build/tests/validator/vst2/fuzz/pulsewane-fuzz" "$here/vst2/corpus" ""
fuzz "$build/tests/validator/lv2/fuzz/pulsewane-fuzz-lv2" "$here/lv2/corpus" "-lv2"
fuzz "$build/tests/validator/clap/fuzz/pulsewane-clap-fuzz" "$here/clap/corpus" "-clap"
fuzz "$build/tests/validator/vst3/fuzz/pulsewane-vst3-fuzz" "$here/vst3/corpus" "-vst3"
