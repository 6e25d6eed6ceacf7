#!/usr/bin/env bash
# Whole-process benchmark: kestrow converting generated 16-colour pictures (256x192, 1024x1024
# and 4096x4096, each as a 4-bit palette PNG and a 4-bit BMP) against the least any converter has
# to do with the same file: decode it to RGBA with the same decoder (PNG), or read its bytes
# (BMP). Prints wall and CPU time, their ratios to that baseline, CPU time per pixel and peak
# memory for every row, then checks the performance targets.
#
#   bench/run_process_bench.sh [runs]     (default 10 timed runs per command)
#
# Builds the `bench` preset into build-bench/ first. The pictures are kept in
# build-bench/bench-images/ and only generated once.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
build=$root/build-bench

# hyperfine times the runs, GNU time reports peak memory; both are Debian packages.
"$root/scripts/setup.sh" bench hyperfine time

echo "Building the bench preset..." >&2
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
kestrow=$build/kestrow
baseline=$build/bench/kestrow_decode_only

sizes=(256x192 1024x1024 4096x4096)
images=$build/bench-images
mkdir -p "$images"
for size in "${sizes[@]}"; do
    if [ ! -f "$images/$size.png" ] || [ ! -f "$images/$size.bmp" ]; then
        echo "Generating the $size pictures..." >&2
        "$build/bench/kestrow_make_bench_images" "$images" "$size"
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Machine: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Each command: 2 warm-up runs, $runs timed runs (hyperfine); wall = median, cpu = mean"
echo "user+sys; ratios are to the baseline of the same file; peak = maximum resident set size."
echo
printf '%-14s %-12s %9s %9s %7s %7s %9s %9s\n' image command "wall ms" "cpu ms" \
    "x wall" "x cpu" "cpu ns/px" "peak MiB"

# Results by "size kind command": median wall seconds, mean cpu seconds, peak KiB.
declare -A wall cpu peak

measure() { # measure <size> <kind> <name> <command...>
    local size=$1 kind=$2 name=$3
    shift 3
    local w c p
    # Its warnings about outliers are expected on a busy machine; only failures are shown.
    if ! hyperfine -N --warmup 2 --runs "$runs" --style none --export-csv "$work/run.csv" \
        "$(printf '%q ' "$@")" >/dev/null 2>"$work/hyperfine.err"; then
        cat "$work/hyperfine.err" >&2
        exit 1
    fi
    # command,mean,stddev,median,user,system,min,max
    read -r w c < <(awk -F, 'NR == 2 { print $4, $5 + $6 }' "$work/run.csv")
    /usr/bin/time -o "$work/peak" -f '%M' "$@" >/dev/null
    p=$(tail -1 "$work/peak")
    wall[$size $kind $name]=$w
    cpu[$size $kind $name]=$c
    peak[$size $kind $name]=$p
}

report() { # report <size> <kind> <name>
    local size=$1 kind=$2 name=$3
    local pixels=$((${size%x*} * ${size#*x}))
    awk -v image="$size.$kind" -v name="$name" -v w="${wall[$size $kind $name]}" \
        -v c="${cpu[$size $kind $name]}" -v bw="${wall[$size $kind baseline]}" \
        -v bc="${cpu[$size $kind baseline]}" -v px="$pixels" -v p="${peak[$size $kind $name]}" \
        'BEGIN { printf "%-14s %-12s %9.1f %9.1f %7.2f %7.2f %9.2f %9.1f\n", image, name,
                 1000 * w, 1000 * c, w / bw, c / bc, 1e9 * c / px, p / 1024 }'
}

for size in "${sizes[@]}"; do
    for kind in png bmp; do
        file=$images/$size.$kind
        measure "$size" "$kind" baseline "$baseline" "$file"
        measure "$size" "$kind" raw "$kestrow" "$file" -savetiles "$work/t.bin" \
            -savetilemap "$work/m.bin" -savepalette "$work/p.bin"
        measure "$size" "$kind" zx7 "$kestrow" "$file" -savetiles "$work/t.zx7" zx7 \
            -savetilemap "$work/m.zx7" zx7 -savepalette "$work/p.bin"
        for name in baseline raw zx7; do
            report "$size" "$kind" "$name"
        done
    done
done

echo
echo "baseline = decode to RGBA only (png) or read the file's bytes only (bmp); raw = kestrow,"
echo "tiles, tilemap and palette uncompressed; zx7 = kestrow, tiles and tilemap in ZX7."
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "Targets (4096x4096 unless said):"
awk -v pw="${wall[4096x4096 png raw]}" -v pc="${cpu[4096x4096 png raw]}" \
    -v bpw="${wall[4096x4096 png baseline]}" -v bpc="${cpu[4096x4096 png baseline]}" \
    -v mw="${wall[4096x4096 bmp raw]}" -v mc="${cpu[4096x4096 bmp raw]}" \
    -v bmw="${wall[4096x4096 bmp baseline]}" -v bmc="${cpu[4096x4096 bmp baseline]}" \
    -v peak="${peak[4096x4096 png raw]}" \
    -v spw="${wall[1024x1024 png raw]}" -v spc="${cpu[1024x1024 png raw]}" \
    -v smw="${wall[1024x1024 bmp raw]}" -v smc="${cpu[1024x1024 bmp raw]}" '
    function verdict(value, limit) { return value <= limit ? "met" : "NOT MET" }
    function line(text, w, c, limit) {
        printf "  %-44s at most %.1f: wall %5.2f %-7s  cpu %5.2f %s\n", text, limit,
            w, verdict(w, limit), c, verdict(c, limit)
    }
    BEGIN {
        line("PNG, uncompressed run / decode-only", pw / bpw, pc / bpc, 1.5)
        line("BMP, uncompressed run / reading the bytes", mw / bmw, mc / bmc, 3)
        line("PNG run, time per pixel 4096 / 1024", (pw / 16) / spw, (pc / 16) / spc, 1.3)
        line("BMP run, time per pixel 4096 / 1024", (mw / 16) / smw, (mc / 16) / smc, 1.3)
        # 4096 x 4096 pixels: 64 MiB of RGBA plus a 16 MiB index image.
        limit = 1.5 * (64 + 16)
        printf "  %-44s at most %.0f MiB: %.1f MiB %s\n", "PNG peak memory", limit,
            peak / 1024, verdict(peak / 1024, limit)
    }'
