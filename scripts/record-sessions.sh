#!/usr/bin/env bash
# Records the output of every session in tests/sessions (NAME.keys replayed
# from a file under a UTF-8 locale) as NAME.out, for the recorded-sessions
# test. Run it only after a change that is meant to alter the output, and
# read the difference before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/retinadiag}
for keys in tests/sessions/*.keys; do
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 LC_ALL=C.UTF-8 "$binary" <"$keys" >"${keys%.keys}.out"
done
