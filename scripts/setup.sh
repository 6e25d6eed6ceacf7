#!/usr/bin/env bash
# Installs the Debian packages that one kind of work needs, when any is missing, plus those named
# after it. As root it runs apt-get itself; otherwise it prints the line to run.
#   scripts/setup.sh [build|test|sanitize|bench] [package...]
#     build  the programs: compiler, CMake, Ninja, pkg-config, the image decoders (stb, libspng),
#            the option library and the JSON library (default)
#     test   the programs and their tests, plain or under the sanitizers: adds GoogleTest,
#            mandoc (the manual pages are linted), the Z80 C compiler sdcc (kestrow-sprites'
#            C output is compiled) and pngcheck (kestrow-inspect's indexed PNGs are checked)
#     sanitize  the tests under the sanitizers and the fuzz targets, one clang build: the test
#            set, clang and its sanitizer runtime
#     bench  the benchmarks: adds Google Benchmark
#     windows  the programs and their tests cross-built for Windows and run under Wine: MinGW-w64
#            with Debian's zlib for it, the option library, stb and GoogleTest's sources, Wine, and
#            libspng's Debian source package, fetched into build-windows/debian-sources
set -euo pipefail

purpose=${1:-build}
[ $# -gt 0 ] && shift
packages=(cmake ninja-build g++ pkg-config libstb-dev libcli11-dev libspng-dev zlib1g-dev
    nlohmann-json3-dev)
case "$purpose" in
    build) ;;
    windows)
        packages=(cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libstb-dev
                  libcli11-dev nlohmann-json3-dev googletest wine64 dpkg-dev) ;;
    test) packages+=(libgtest-dev mandoc sdcc pngcheck) ;;
    sanitize) packages+=(libgtest-dev mandoc sdcc pngcheck clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev) ;;
    *) echo "scripts/setup.sh: unknown purpose '$purpose' (build, test, sanitize, bench or windows)" >&2
       exit 1 ;;
esac
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "kestrow needs these Debian packages; install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Debian ships libspng for Linux only, so the Windows build compiles its Debian source package.
# apt fetches it from the machine's own package sources, read as source lines in a private list
# folder: the system's apt set-up is left as it is.
if [ "$purpose" = windows ]; then
    sources=$(cd "$(dirname "$0")/.." && pwd)/build-windows/debian-sources
    if ! compgen -G "$sources/libspng-*/spng/spng.c" >/dev/null; then
        echo "Fetching the Debian source package of libspng into $sources" >&2
        apt_dir=$(mktemp -d)
        trap 'rm -rf "$apt_dir"' EXIT
        eval "$(apt-config shell source_list Dir::Etc::sourcelist/f source_parts Dir::Etc::sourceparts/d)"
        mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
        # One-line lists: each "deb" line as a "deb-src" line; deb822 files: "deb" types as "deb-src".
        [ ! -f "$source_list" ] || sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$source_list" \
            >"$apt_dir/sources.list"
        touch "$apt_dir/sources.list"
        for file in "$source_parts"*.list; do
            [ -f "$file" ] || continue
            sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >"$apt_dir/sources.list.d/${file##*/}"
        done
        for file in "$source_parts"*.sources; do
            [ -f "$file" ] || continue
            sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/${file##*/}"
        done
        apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
                     -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
                     -o "Dir::State::lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
                     -o Debug::NoLocking=true -o "APT::Sandbox::User=$(id -un)")
        apt-get -qq "${apt_options[@]}" update
        mkdir -p "$sources"
        (cd "$sources" && apt-get -qq "${apt_options[@]}" source libspng >/dev/null)
    fi
fi
