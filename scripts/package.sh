#!/usr/bin/env bash
# Builds the release package and uses the packaged program on the sample image, as an installed
# program would.
#   scripts/package.sh           the Debian package build/kestrow_VERSION_amd64.deb of the
#                                programs and their manual pages, unpacked into a scratch root
#   scripts/package.sh windows   the Windows archive build-windows/kestrow-VERSION-windows-x86_64.zip:
#                                every program, README.md, the manual pages as HTML, the sample
#                                image and a .bat file that converts it; unzipped into a scratch
#                                folder, where the .bat runs under Wine
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = windows ]; then
    scripts/setup.sh windows mandoc zip unzip
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target programs
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
    name=kestrow-$version-windows-x86_64
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    # Every program the build installs, with its manual page.
    cmake --install build-windows --prefix "$root/install" --strip >/dev/null
    mkdir -p "$root/$name/manual"
    cp "$root"/install/bin/*.exe README.md samples/demo.bmp samples/convert-demo.bat "$root/$name/"
    for page in "$root"/install/share/man/man1/*.1; do
        mandoc -T html -O man=%N.html "$page" >"$root/$name/manual/$(basename "$page" .1).html"
    done
    archive=$PWD/build-windows/$name.zip
    rm -f "$archive"
    (cd "$root" && zip -q -r -X "$archive" "$name")
    echo "Built build-windows/$name.zip:"
    unzip -Z1 "$archive" | sed 's/^/  /'

    # The unzipped .bat converts the sample image under Wine, into what the Linux programs write.
    mkdir "$root/unzipped"
    unzip -q "$archive" -d "$root/unzipped"
    scripts/wine.sh --start
    (cd "$root/unzipped/$name" && "$OLDPWD/scripts/wine.sh" cmd /c convert-demo.bat)
    scripts/setup.sh build
    cmake --preset release >/dev/null
    cmake --build --preset release --target programs
    mkdir "$root/linux"
    build/kestrow samples/demo.bmp -savetiles "$root/linux/tiles.psgcompr" psgaiden \
        -savetilemap "$root/linux/tilemap.stmcompr" stm -savepalette "$root/linux/palette.bin" \
        >/dev/null
    build/kestrow-inspect render --tiles "$root/linux/tiles.psgcompr" \
        --tilemap "$root/linux/tilemap.stmcompr" --palette "$root/linux/palette.bin" \
        -o "$root/linux/render.png" >/dev/null
    for file in tiles.psgcompr tilemap.stmcompr palette.bin render.png; do
        cmp "$root/unzipped/$name/demo/$file" "$root/linux/$file"
    done
    for program in "$root/unzipped/$name"/*.exe; do
        [ "$(basename "$program")" = kestrow.exe ] || scripts/wine.sh "$program" --version
    done
    exit 0
fi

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
