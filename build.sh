#!/usr/bin/env bash
# Pulsewane's two set-up commands:
#   ./build.sh demo   install what is missing, build, render the demo into demo/
#   ./build.sh test   install what is missing, build and run every test
#                     (release, AddressSanitizer+UBSan and ThreadSanitizer builds)
# and, for developers, ./build.sh bench (the benchmarks of the release build).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ make pkg-config binutils file
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libx11-dev libsndfile1-dev fonts-dejavu-core
  xvfb xdotool x11-apps x11-utils imagemagick
  ardour
  clang libclang-rt-14-dev
  lv2-dev
)

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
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
  bench)
    install_missing
    build build
    shift
    build/bench/pulsewane-bench "$@"
    ;;
  *)
    echo "usage: ./build.sh demo | test | bench" >&2
    exit 2
    ;;
esac
