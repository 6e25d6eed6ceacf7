#!/usr/bin/env bash
# Sets up, builds and runs every test. With "sanitize" as argument the same suite runs under
# AddressSanitizer and UndefinedBehaviorSanitizer; with "windows" it is cross-built for Windows
# into build-windows/ and run under Wine.
#   scripts/test.sh [release|sanitize|windows]
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
case "$preset" in
    sanitize | windows) scripts/setup.sh "$preset" ;;
    *) scripts/setup.sh test ;;
esac
cmake --preset "$preset" >/dev/null
# The build lists the tests by running them, and ctest runs them, under Wine: one Wine server
# kept running for both spares each program Wine's start-up.
[ "$preset" != windows ] || scripts/wine.sh --start
cmake --build --preset "$preset"
[ "$preset" != windows ] || scripts/wine.sh --start
ctest --preset "$preset" -j "$(nproc)"
