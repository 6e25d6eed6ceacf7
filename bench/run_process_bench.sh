#!/usr/bin/env bash
# Whole-process benchmark: kestrow converting generated 16-colour pictures against the least any
# converter has to do with the same file: decode it to RGBA with the same decoder (PNG), or read
# its bytes (BMP); and kestrow starting up (-h) against a program that does nothing. All of them
# are built and linked alike. Prints wall and CPU time, their ratios to the baseline, CPU time per
# pixel, peak memory and page faults for every row, then checks the performance targets.
#
#   bench/run_process_bench.sh [blocks] [runs]    (default 5 blocks of 5 runs per command)
#
# Each row is timed in blocks: within a block hyperfine runs the baseline, then kestrow, `runs`
# times each, after one warm-up run; a block's ratio is kestrow's median over the baseline's, and
# the row's ratio is the median over its blocks, so that a burst of load on a shared machine
# touches both commands of a block alike. Times shown are over all blocks.
#
# Builds the `bench` preset into build-bench/ first. The pictures are kept in
# build-bench/bench-images/ and only generated once. Picture names: WxH-uP is W x H pixels of
# which P cells in a hundred hold content of their own; the others repeat 256 motifs, mirrored or
# not.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
blocks=${1:-5}
runs=${2:-5}
build=$root/build-bench

# hyperfine times the runs, GNU time reports peak memory; both are Debian packages.
"$root/scripts/setup.sh" bench hyperfine time

echo "Building the bench preset..." >&2
(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
kestrow=$build/kestrow
decodeOnly=$build/bench/kestrow_decode_only
nothing=$build/bench/kestrow_nothing

# Rows: picture name and file kind. 8x8 measures start-up with the least work; 256x192 is one
# screen; the others are maps and sprite sheets of few or many unique tiles. Pictures of more than
# 512 unique tiles get their tilemap refused (a tilemap word names tiles 0-511 only) after the
# whole conversion, so kestrow ends with status 1 on them, which the timing accepts.
rows=(8x8:png 256x192-u25:png 176x176-u90:png 1024x1024-u1:png 1024x1024-u88:png
      1024x1024-u10:png 2048x2048-u10:png 4096x4096-u10:png 1024x1024-u10:bmp 4096x4096-u10:bmp)
images=$build/bench-images
mkdir -p "$images"
for row in "${rows[@]}"; do
    name=${row%%:*}
    if [ ! -f "$images/$name.png" ] || [ ! -f "$images/$name.bmp" ]; then
        echo "Generating the $name pictures..." >&2
        "$build/bench/kestrow_make_bench_images" "$images" "$name"
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Machine: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Each row: $blocks blocks of $runs runs per command (after one warm-up run); wall = median,"
echo "cpu = mean user+sys; ratios = median over blocks of kestrow's median / the baseline's;"
echo "peak = maximum resident set size of one kestrow run; faults = its page faults, base flt"
echo "the baseline's (on a virtual machine the first touch of a 4 KiB page can cost 10 us or more)."
echo
printf '%-20s %9s %9s %9s %9s %7s %7s %9s %9s %7s %8s\n' row "base ms" "wall ms" "base cpu" \
    "cpu ms" "x wall" "x cpu" "cpu ns/px" "peak MiB" faults "base flt"

# Results by row: kestrow's wall and cpu (ms), the ratios, its peak and the baseline's (MiB).
declare -A wallOf cpuOf wallRatio cpuRatio peakOf basePeakOf

# time_row <row> <baseline command> -- <kestrow command>
time_row() {
    local row=$1 baseline=$2
    shift 3
    local command
    command=$(printf '%q ' "$@")
    : >"$work/blocks"
    for ((block = 0; block < blocks; ++block)); do
        if ! hyperfine -N -i --warmup 1 --runs "$runs" --style none --export-csv "$work/run.csv" \
            "$baseline" "$command" >/dev/null 2>"$work/hyperfine.err"; then
            cat "$work/hyperfine.err" >&2
            exit 1
        fi
        # command,mean,stddev,median,user,system,min,max: baseline first, then kestrow.
        awk -F, 'NR == 2 { bw = $4; bc = $5 + $6 } NR == 3 { print bw, bc, $4, $5 + $6 }' \
            "$work/run.csv" >>"$work/blocks"
    done
    /usr/bin/time -o "$work/peak" -f '%M %R' "$@" >/dev/null 2>&1 || true
    # shellcheck disable=SC2086 # the baseline command is split into words, as hyperfine does
    /usr/bin/time -o "$work/basepeak" -f '%M %R' $baseline >/dev/null 2>&1 || true
    read -r bw bc kw kc wr cr < <(awk '
        function median(values, n,    i, j, t) {
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
                if (values[j] < values[i]) { t = values[i]; values[i] = values[j]; values[j] = t }
            return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
        }
        { ++n; bw[n] = $1; bc[n] = $2; kw[n] = $3; kc[n] = $4; wr[n] = $3 / $1; cr[n] = $4 / $2 }
        END {
            print 1000 * median(bw, n), 1000 * median(bc, n), 1000 * median(kw, n),
                  1000 * median(kc, n), median(wr, n), median(cr, n)
        }' "$work/blocks")
    wallOf[$row]=$kw
    cpuOf[$row]=$kc
    wallRatio[$row]=$wr
    cpuRatio[$row]=$cr
    peakOf[$row]=$(tail -n 1 "$work/peak" | awk '{ print $1 / 1024 }')
    basePeakOf[$row]=$(tail -n 1 "$work/basepeak" | awk '{ print $1 / 1024 }')
    local faults baseFaults
    faults=$(tail -n 1 "$work/peak" | awk '{ print $2 }')
    baseFaults=$(tail -n 1 "$work/basepeak" | awk '{ print $2 }')
    local size=${row%%[-.]*}
    local pixels=0
    [[ $size =~ ^([0-9]+)x([0-9]+)$ ]] && pixels=$((BASH_REMATCH[1] * BASH_REMATCH[2]))
    awk -v row="$row" -v bw="$bw" -v bc="$bc" -v kw="$kw" -v kc="$kc" -v wr="$wr" -v cr="$cr" \
        -v px="$pixels" -v peak="${peakOf[$row]}" -v flt="$faults" -v bflt="$baseFaults" 'BEGIN {
            printf "%-20s %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f %9s %9.1f %7s %8s\n", row, bw, kw,
                bc, kc, wr, cr, px ? sprintf("%.2f", 1e6 * kc / px) : "-", peak, flt, bflt }'
}

time_row start-up "$nothing" -- "$kestrow" -h
for row in "${rows[@]}"; do
    name=${row%%:*}
    kind=${row#*:}
    file=$images/$name.$kind
    time_row "$name.$kind" "$decodeOnly $file" -- "$kestrow" "$file" -savetiles "$work/t.bin" \
        -savetilemap "$work/m.bin" -savepalette "$work/p.bin"
done

echo
echo "start-up = kestrow -h against a program that does nothing; png rows against decoding the"
echo "file to RGBA with the same decoder; bmp rows against reading its bytes. kestrow writes"
echo "tiles, tilemap and palette uncompressed."
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "Targets:"
verdict() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l ? "met" : "NOT MET") }'; }
target() { # target <text> <wall> <cpu> <limit>
    printf '  %-46s at most %.2f: wall %5.2f %-7s cpu %5.2f %s\n' "$1" "$4" "$2" \
        "$(verdict "$2" "$4")" "$3" "$(verdict "$3" "$4")"
}
for row in start-up "${rows[@]}"; do
    key=${row/:/.}
    [ "$key" = 4096x4096-u10.bmp ] || [ "$key" = 1024x1024-u10.bmp ] && continue
    target "$key / baseline" "${wallRatio[$key]}" "${cpuRatio[$key]}" 1.25
done
target "4096x4096-u10.bmp / reading its bytes" "${wallRatio[4096x4096-u10.bmp]}" \
    "${cpuRatio[4096x4096-u10.bmp]}" 3
for kind in png bmp; do
    big=4096x4096-u10.$kind
    small=1024x1024-u10.$kind
    target "$kind time per pixel, 4096 / 1024" \
        "$(awk -v a="${wallOf[$big]}" -v b="${wallOf[$small]}" 'BEGIN { print a / 16 / b }')" \
        "$(awk -v a="${cpuOf[$big]}" -v b="${cpuOf[$small]}" 'BEGIN { print a / 16 / b }')" 1.3
done
# What decoding alone needs, with a little room, plus the index image of 4096 x 4096 pixels.
limit=$(awk -v base="${basePeakOf[4096x4096-u10.png]}" 'BEGIN { print 1.05 * base + 16 }')
peak=${peakOf[4096x4096-u10.png]}
printf '  %-46s at most %.0f MiB: %.1f MiB %s\n' "4096x4096-u10.png peak memory" "$limit" "$peak" \
    "$(verdict "$peak" "$limit")"
