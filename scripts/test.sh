#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the unit and
# screen tests, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
packages=(cmake g++ pkg-config locales gettext libgtest-dev libvterm-dev clang libclang-rt-14-dev libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "== installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
fi

echo "== test suite (the benchmark is built, not run)"
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRETINADIAG_TESTS=ON -DRETINADIAG_BENCHMARK=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRETINADIAG_TESTS=ON \
  -DRETINADIAG_SANITIZE=address,undefined >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRETINADIAG_TESTS=ON \
  -DRETINADIAG_FUZZ=ON -DRETINADIAG_SANITIZE=address,undefined,fuzzer-no-link >/dev/null
fuzz_seconds=${FUZZ_SECONDS:-30}
for target in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$target" .cpp)
  cmake --build build-fuzz -j "$jobs" --target "$name"
  corpus=tests/fuzz/corpus/${name%_fuzz}
  work=$(mktemp -d)
  echo "-- $name for ${fuzz_seconds}s"
  build-fuzz/tests/"$name" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 \
    "$work" "$corpus" 2>&1 | tail -n 12
  rm -rf "$work"
done
echo "== all tests passed"
