#!/usr/bin/env bash
# Installs the Debian packages that one kind of work needs, when any is missing, plus those named
# after it. As root it runs apt-get itself; otherwise it prints the line to run.
#   scripts/setup.sh [build|test|sanitize|bench] [package...]
#     build  the programs: compiler, CMake, Ninja, pkg-config, the image decoders (stb, libspng),
#            the option library and the JSON library (default)
#     test   the programs and their tests, plain or under the sanitizers: adds GoogleTest,
#            mandoc (the manual pages are linted) and the Z80 C compiler sdcc (kestrow-sprites'
#            C output is compiled)
#     sanitize  the tests under the sanitizers and the fuzz targets, one clang build: the test
#            set, clang and its sanitizer runtime
#     bench  the benchmarks: adds Google Benchmark
set -euo pipefail

purpose=${1:-build}
[ $# -gt 0 ] && shift
packages=(cmake ninja-build g++ pkg-config libstb-dev libcli11-dev libspng-dev zlib1g-dev
    nlohmann-json3-dev)
case "$purpose" in
    build) ;;
    test) packages+=(libgtest-dev mandoc sdcc) ;;
    sanitize) packages+=(libgtest-dev mandoc sdcc clang libclang-rt-14-dev) ;;
    bench) packages+=(libbenchmark-dev) ;;
    *) echo "scripts/setup.sh: unknown purpose '$purpose' (build, test, sanitize or bench)" >&2; exit 1 ;;
esac
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "kestrow needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "Installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
