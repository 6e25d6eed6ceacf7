#!/usr/bin/env bash
# Builds the Debian package of the programs and their manual pages into build/, unpacks it into
# a scratch root and converts the sample image with the unpacked kestrow, as an installed
# program would.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh build dpkg-dev
cmake --preset release >/dev/null
cmake --build --preset release --target programs
rm -f build/kestrow_*.deb
(cd build && cpack -G DEB >/dev/null)
package=$(ls build/kestrow_*.deb)
echo "Built $package:"
dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Depends\):/  \1:/p'
dpkg-deb --contents "$package" | awk '{print "  " $6}'

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"
"$root/usr/bin/kestrow" samples/demo.bmp -savetiles "$root/tiles.bin" \
    -savetilemap "$root/map.bin" -savepalette "$root/palette.bin"
# The installed program writes what the build's program writes.
mkdir "$root/built"
build/kestrow samples/demo.bmp -savetiles "$root/built/tiles.bin" \
    -savetilemap "$root/built/map.bin" -savepalette "$root/built/palette.bin" >/dev/null
for file in tiles.bin map.bin palette.bin; do
    cmp "$root/$file" "$root/built/$file"
done
for program in "$root"/usr/bin/*; do
    [ "$(basename "$program")" = kestrow ] || "$program" --version
done
