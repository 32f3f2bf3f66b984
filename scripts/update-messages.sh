#!/usr/bin/env bash
# Collects the start-up messages from the sources and merges them into the
# Japanese catalog po/ja.po, after a message was added or changed. New and
# changed messages are then marked "fuzzy" or left empty there: translate
# them and remove the mark. The build makes the catalog from po/ja.po.
set -euo pipefail
cd "$(dirname "$0")/.."
template=$(mktemp --suffix=.pot)
trap 'rm -f "$template"' EXIT
xgettext --language=C++ --from-code=UTF-8 --keyword=gettext --keyword=gettext_noop --no-location --sort-output \
  --package-name=retinadiag --msgid-bugs-address= -o "$template" \
  src/flow/command_line.cpp src/services/terminal/terminal.cpp \
  src/services/text_file/text_file.cpp 2>/dev/null
msgmerge --quiet --update --backup=none --no-location --sort-output po/ja.po "$template"
msgfmt --check --statistics -o /dev/null po/ja.po
