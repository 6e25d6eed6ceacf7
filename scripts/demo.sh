#!/usr/bin/env bash
# Sets up, builds every program into build/ and converts the sample image that ships with the
# project.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build
cmake --preset release >/dev/null
cmake --build --preset release --target programs
mkdir -p build/demo
set -x
build/kestrow samples/demo.bmp \
    -savetiles build/demo/tiles.bin \
    -savetilemap build/demo/tilemap.bin \
    -savepalette build/demo/palette.bin \
    -palettetext sms
