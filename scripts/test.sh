#!/usr/bin/env bash
# Sets up, builds and runs every test. With "sanitize" as argument the same suite runs under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
if [ "$preset" = sanitize ]; then
    scripts/setup.sh sanitize
else
    scripts/setup.sh test
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
