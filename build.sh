#!/usr/bin/env bash
# Pulsewane's two set-up commands:
#   ./build.sh demo   install what is missing, build, render the demo into demo/
#   ./build.sh test   install what is missing, build and run every test
#                     (release, AddressSanitizer+UBSan and ThreadSanitizer builds)
#   ./build.sh install  build, then copy each edition where its hosts look for a
#                     user's plug-ins: ~/.lv2/Pulsewane.lv2, ~/.vst/Pulsewane.vst,
#                     ~/.clap/Pulsewane.clap, ~/.vst3/Pulsewane.vst3 (PREFIX=DIR puts
#                     them under DIR instead of ~)
# and, for developers, ./build.sh bench (the benchmarks of the release build,
# and the LV2 edition beside Debian's LV2 tremolos through lv2bench).
set -euo pipefail
cd "$(dirname "$0")"

# What building needs (./build.sh install installs only these).
BUILD_PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libx11-dev libsndfile1-dev fonts-dejavu-core
  lv2-dev liblilv-dev
)

# And what the tests and the demo run: the X server and its tools, the hosts,
# the fuzzers' compiler, LV2's own tools.
PACKAGES=(
  "${BUILD_PACKAGES[@]}"
  binutils file
  xvfb xdotool x11-apps x11-utils imagemagick
  ardour qtractor
  clang libclang-rt-14-dev
  lilv-utils sordi serdi
)

# Only ./build.sh bench needs these: the LV2 tremolos lv2bench compares with.
BENCH_PACKAGES=(calf-plugins guitarix-lv2 mda-lv2 dpf-plugins-lv2)

# install_missing [PACKAGE...]: PACKAGES unless others are named
install_missing() {
  local missing=() p wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

# build DIR [cmake options...]
build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j"$(jobs)"
}

# check DIR: run every test of one build
check() {
  echo "== tests in $1"
  ctest --test-dir "$1" --output-on-failure -j"$(jobs)" --timeout 900
}

cmd=${1:-}
case "$cmd" in
  demo)
    install_missing
    build build
    tools/demo/run_demo.sh build demo
    ;;
  test)
    install_missing
    build build
    check build
    build build-asan -DPULSEWANE_SANITIZE=address,undefined -DPULSEWANE_BENCH=OFF
    check build-asan
    build build-tsan -DPULSEWANE_SANITIZE=thread -DPULSEWANE_BENCH=OFF
    check build-tsan
    if [ -x tests/validator/run_fuzz.sh ]; then
      tests/validator/run_fuzz.sh build-fuzz
    fi
    echo "All test configurations passed."
    ;;
  install)
    install_missing "${BUILD_PACKAGES[@]}"
    build build
    cmake --install build --prefix "${PREFIX:-$HOME}"
    ;;
  bench)
    install_missing
    # A peer that cannot be installed is skipped by the comparison.
    install_missing "${BENCH_PACKAGES[@]}" || echo "Could not install ${BENCH_PACKAGES[*]}; skipping what is missing"
    build build
    shift
    build/bench/pulsewane-bench "$@"
    bench/lv2bench.sh build
    ;;
  *)
    echo "usage: ./build.sh demo | test | install | bench" >&2
    exit 2
    ;;
esac
