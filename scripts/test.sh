#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the unit and
# screen tests, the browser edition's tests in headless chromium, a Release
# build of everything, the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzz target. Warnings
# in the project's own code are errors in every build.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

source scripts/install-missing.sh

# Configures quietly; on failure shows what CMake said.
configure() {
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! cmake -S . -B "$dir" "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "test.sh: configuring $dir failed (log: $dir/configure.log)" >&2
    exit 1
  fi
}

install_missing cmake g++ pkg-config locales gettext libgtest-dev libvterm-dev libbenchmark-dev \
  dpkg-dev file lintian
# The fuzz build takes the clang the machine has, and the sanitizer and
# libFuzzer runtime of the same version.
command -v clang++ >/dev/null || install_missing clang
clang_version=$(clang++ -dumpversion)
install_missing "libclang-rt-${clang_version%%.*}-dev"

echo "== test suite (the benchmark is built, not run)"
configure build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRETINADIAG_TESTS=ON -DRETINADIAG_BENCHMARK=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== browser edition: built, then its tests in headless chromium and its numbers (tests/web/)"
# The browser is Debian's chromium unless RETINADIAG_CHROMIUM names another;
# the Japanese font draws the pictures the tests keep.
[ -n "${RETINADIAG_CHROMIUM:-}" ] || install_missing chromium
install_missing fonts-noto-cjk
scripts/build-web.sh
NODE_PATH=/usr/share/nodejs cmake --build build-web/wasm -j "$jobs" --target reader_numbers
RETINADIAG_NATIVE_SCREEN=build-test/tests/native_screen \
  RETINADIAG_READER_NUMBERS=build-test/tests/reader_numbers \
  node --test tests/web/browser_test.mjs tests/web/reader_numbers_test.mjs

echo "== Release build of everything (its optimizer warns about other things)"
configure build-release -DCMAKE_BUILD_TYPE=Release -DRETINADIAG_TESTS=ON -DRETINADIAG_BENCHMARK=ON
cmake --build build-release -j "$jobs"

echo "== Debian package from the Release build: its files, its dependency, lintian"
rm -f build-release/retinadiag_*.deb
cmake --build build-release --target package >build-release/package.log 2>&1 ||
  { cat build-release/package.log >&2; echo "test.sh: making the package failed" >&2; exit 1; }
deb=(build-release/retinadiag_*.deb)
diff -u <(printf '%s\n' ./usr/bin/retinadiag ./usr/share/doc/retinadiag/changelog.gz \
  ./usr/share/doc/retinadiag/copyright ./usr/share/locale/ja/LC_MESSAGES/retinadiag.mo \
  ./usr/share/man/man1/retinadiag.1.gz ./usr/share/retinadiag/retinadiag-texts.toml) \
  <(dpkg-deb -c "${deb[0]}" | awk '$1 !~ /^d/ { print $6 }' | sort) ||
  { echo "test.sh: ${deb[0]} holds other files than those above" >&2; exit 1; }
dpkg-deb -f "${deb[0]}" Depends | grep -q 'libc6' ||
  { echo "test.sh: ${deb[0]} does not depend on libc6" >&2; exit 1; }
lintian --fail-on error "${deb[0]}" 2>&1 | { grep -v '^running with root privileges' || true; }

echo "== test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRETINADIAG_TESTS=ON \
  -DRETINADIAG_SANITIZE=address,undefined
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets (clang $clang_version)"
configure build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRETINADIAG_FUZZ=ON -DRETINADIAG_SANITIZE=address,undefined,fuzzer-no-link
fuzz_seconds=${FUZZ_SECONDS:-30}
for target in tests/fuzz/*_fuzz.cpp; do
  name=$(basename "$target" .cpp)
  cmake --build build-fuzz -j "$jobs" --target "$name"
  corpus=tests/fuzz/corpus/${name%_fuzz}
  work=$(mktemp -d)
  echo "-- $name for ${fuzz_seconds}s"
  build-fuzz/tests/fuzz/"$name" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 \
    "$work" "$corpus" 2>&1 | tail -n 12
  rm -rf "$work"
done
echo "== all tests passed"
