#!/usr/bin/env bash
# Draws every screen of the questionnaire, as the respondent sees it, with
# the short texts of a texts file: one SVG picture per screen and an index
# page (index.html) showing them all. The pictures come from the program's
# own output, drawn by a terminal emulator (libvterm).
#
#   scripts/render-screens.sh [TEXTS_FILE [OUT_DIR]]
#
# TEXTS_FILE defaults to data/retinadiag-texts.toml and OUT_DIR to
# docs/screens, the pictures the README shows. A faulty texts file is refused
# with its line, as the program refuses it.
set -euo pipefail
texts=$(realpath "${1:-$(dirname "$0")/../data/retinadiag-texts.toml}")
out=$(realpath -m "${2:-$(dirname "$0")/../docs/screens}")
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-test}
cmake -S . -B "$build" -DRETINADIAG_TESTS=ON >/dev/null
cmake --build "$build" --target screen_pictures -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
"$build"/tests/screen_pictures "$texts" "$out"
echo "open $out/index.html"
