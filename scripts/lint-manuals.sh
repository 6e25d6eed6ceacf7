#!/usr/bin/env bash
# Runs mandoc's linter over every manual page in man/, at every level down to style notes. The
# pages are set out as an installed manual tree first, so that their cross-references to each
# other are checked too.
#   scripts/lint-manuals.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir "$tree/man1"
cp "$root"/man/*.1 "$tree/man1/"
makewhatis "$tree"
mandoc -T lint -W style -M "$tree" "$tree"/man1/*.1
