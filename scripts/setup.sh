#!/usr/bin/env bash
# Installs the Debian packages kestrow needs to build, test and benchmark, when any is missing,
# and those named as arguments (a script's own tools). As root it runs apt-get itself; otherwise
# it prints the line to run.
#   scripts/setup.sh [package...]
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libstb-dev libgtest-dev libbenchmark-dev "$@")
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
