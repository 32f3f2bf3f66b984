#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: index.html and all that it
# loads (the page's script and styles, xterm.js, and retinadiag.js with the
# program's WebAssembly and the texts file inside). Installs what is missing:
# Debian's emscripten, Node and npm, and the Node packages of package-lock.json.
#
#   scripts/build-web.sh [TEXTS]   TEXTS: the texts file to build in
#                                  (data/retinadiag-texts.toml)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-missing.sh

texts=$(realpath "${1:-data/retinadiag-texts.toml}")
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 8)) && jobs=8

install_missing cmake g++ make emscripten nodejs
# Debian's npm is a package of its own; other builds of nodejs bring theirs.
command -v npm >/dev/null || install_missing npm
# Emscripten's own JavaScript finds Debian's acorn there.
export NODE_PATH=/usr/share/nodejs
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
  echo "== npm ci"
  npm ci --no-audit --no-fund
fi

# Quiet configure; on failure shows what CMake said.
configure() {
  local dir=$1 log=$1.log
  shift
  mkdir -p "$dir"
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "build-web.sh: configuring $dir failed (log: $log)" >&2
    exit 1
  fi
}

echo "== the build-time generators, native (they ask this machine's iconv)"
configure build-web/tools cmake -S . -B build-web/tools -DCMAKE_BUILD_TYPE=Release
cmake --build build-web/tools -j "$jobs" --target encode_texts cp932_tables

echo "== the program in WebAssembly (em++)"
configure build-web/wasm emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=MinSizeRel \
  "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -DNDEBUG" \
  -DRETINADIAG_HOST_TOOLS="$PWD/build-web/tools/tools" -DRETINADIAG_WEB_TEXTS="$texts"
cmake --build build-web/wasm -j "$jobs"

echo "== the site"
site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/page.js web/page.css build-web/wasm/web/retinadiag.js "$site"/
cp node_modules/@xterm/xterm/lib/xterm.js node_modules/@xterm/xterm/css/xterm.css "$site"/
total=0
for file in "$site"/*; do
  total=$((total + $(gzip -9c "$file" | wc -c)))
done
echo "build-web.sh: $site ($((total / 1024)) KB gzip-compressed)"
