#!/usr/bin/env bash
# Builds the validator's libFuzzer targets with clang in BUILD_DIR and runs
# each for a bounded time: the VST 2 host interface (PULSEWANE_FUZZ_SECONDS,
# default 60) from the corpus in tests/validator/corpus, then the CLAP one
# (PULSEWANE_CLAP_FUZZ_SECONDS, default 30) from tests/validator/clap/corpus.
# Exits non-zero when a fuzzer finds a crash or a broken host expectation;
# the input is then in BUILD_DIR/fuzz-artifacts/ (clap-fuzz-artifacts/):
# copy it into the corpus folder so the suite replays it from then on.
#
#   tests/validator/run_fuzz.sh build-fuzz
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:?usage: run_fuzz.sh BUILD_DIR}
seconds=${PULSEWANE_FUZZ_SECONDS:-60}
clap_seconds=${PULSEWANE_CLAP_FUZZ_SECONDS:-30}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DPULSEWANE_SANITIZE=fuzzer-no-link,address,undefined \
  -DPULSEWANE_FUZZ=ON -DPULSEWANE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target pulsewane-fuzz pulsewane-clap-fuzz

# New inputs go to a scratch corpus in the build folder; the repository's
# corpus is only read.
scratch="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
mkdir -p "$scratch" "$artifacts"
echo "== fuzzing the host interface for ${seconds} s"
# Only the fuzzer's own display connection rules apply: no X server here.
env -u DISPLAY "$build/tests/validator/fuzz/pulsewane-fuzz" \
  -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$scratch" "$here/corpus"

clap_scratch="$build/clap-fuzz-corpus"
clap_artifacts="$build/clap-fuzz-artifacts"
mkdir -p "$clap_scratch" "$clap_artifacts"
echo "== fuzzing the CLAP host interface for ${clap_seconds} s"
env -u DISPLAY "$build/tests/validator/clap/fuzz/pulsewane-clap-fuzz" \
  -max_total_time="$clap_seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$clap_artifacts/" "$clap_scratch" "$here/clap/corpus"
