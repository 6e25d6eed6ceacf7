#!/usr/bin/env bash
# Builds the fuzz preset (the sanitize build, in build-sanitize/, which the sanitizer test run
# shares) and runs every fuzz target for a bounded time, one after the other.
#   fuzz/run_fuzzers.sh [seconds per target] [target...]
# Each target starts from the inputs the seed writer makes, what earlier runs kept in
# build-sanitize/corpus/<target>, and (for the image readers) the shared image folder when there
# is one: KESTROW_CORPUS names it, else ../shared/corpus beside the checkout. A finding is saved
# under build-sanitize/findings/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(load_image cli tiles codecs picture metasprites)

scripts/setup.sh sanitize
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build="$PWD/build-sanitize"
rm -rf "$build/seeds"
"$build/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/findings"
images=${KESTROW_CORPUS:-../shared/corpus}

failed=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    inputs=("$corpus" "$build/seeds/$target")
    options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$build/findings/$target-")
    case "$target" in
    load_image | picture)
        options+=(-max_len=65536)
        [ -d "$images" ] && inputs+=("$images")
        ;;
    cli)
        options+=(-max_len=512 -dict="$PWD/fuzz/cli.dict")
        ;;
    tiles)
        options+=(-max_len=4096)
        ;;
    codecs)
        options+=(-max_len=8192)
        ;;
    metasprites)
        options+=(-max_len=4096)
        ;;
    esac
    echo "== fuzz_$target for ${seconds}s" >&2
    if ! "$build/fuzz/fuzz_$target" "${options[@]}" "${inputs[@]}"; then
        failed+=("$target")
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzzing found problems in: ${failed[*]} (inputs under $build/findings/)" >&2
    exit 1
fi
