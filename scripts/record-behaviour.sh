#!/usr/bin/env bash
# Records what kestrow and kestrow-inspect do over a fixed set of cases, so that a change meant
# to keep behaviour (a reorganisation, a speed-up) can be checked byte for byte:
#
#   scripts/record-behaviour.sh OUTDIR [BUILD_DIR]       (BUILD_DIR default: build)
#   scripts/compare-behaviour.sh OUT_BEFORE OUT_AFTER    (or: diff -r OUT_BEFORE OUT_AFTER)
#
# BUILD_DIR holds the two programs; give another checkout's build folder to record it with the
# same cases. The inputs are every picture under the image corpus (KESTROW_CORPUS, default
# ../shared/corpus beside the checkout; skipped when missing) and pictures that
# record-behaviour-images.cpp draws (compiled here with the system compiler, apart from the
# project's code, so the inputs stay the same whatever the change). The cases:
#   kestrow/IMAGE/0-alone  every picture with no option
#   sizes/IMAGE/0-default  `kestrow-inspect sizes` of every picture
#   kestrow/IMAGE/N-...    for each picture that loads, eight option sets, each run saving tiles,
#                          tilemap and palette and printing the palette text, in formats that
#                          rotate with the picture so that each format meets each option set on
#                          many pictures; what was written is drawn back by `kestrow-inspect
#                          render` (as a tile sheet, and through the tilemap with the palette).
#                          Generated pictures get a second rotation (N-...-b).
#   sizes/IMAGE/N          for each picture that loads, sizes with two rotating option sets
#   extra/...              boundary cases the rotation does not reach on its own
#   kestrow-cli/...        bad and odd kestrow command lines
#   inspect-cli/...        bad and odd kestrow-inspect command lines, on fixture files that
#                          inspect-cli/00-fixtures writes with kestrow
#
# OUTDIR gets runs/CASE.txt per case (each command with its exit status, standard output and
# error, the files it made, then the size and sha256 of every file the case left), index.txt
# (the exit statuses of every case), inputs.sha256 and summary.txt. Each case runs in a folder of
# its own under OUTDIR/scratch, with relative paths to the inputs (../in/corpus/...,
# ../in/gen/...) and to its outputs, and with argv[0] "kestrow" / "kestrow-inspect", so two
# recordings compare equal wherever they are made; the record holds no times. OUTDIR/scratch is
# removed at the end unless KEEP_SCRATCH=1 (it then keeps every file the programs wrote).
#
# Cases run two at a time (RECORD_JOBS to change); RECORD_ONLY=REGEX records only the cases
# whose names match (images that no recorded 0-alone case loads get no more cases). A program
# that loops is stopped after STEP_CPU_SECONDS (default 300) of CPU time, exit status 152.
set -euo pipefail

# ---------------------------------------------------------------------------------------------
# Worker: runs the cases given as arguments (one line each), called through xargs below.
# Starting processes is what a busy machine makes slow, so apart from the programs under test a
# case starts two: one stat and one sha256sum over the files it left, and none if it left none.

# Sets "paths" to every file under the current folder, sorted.
list_files() {
    local candidate
    paths=()
    for candidate in **; do
        [ ! -f "$candidate" ] || paths+=("$candidate")
    done
}

# Prints "file PATH, SIZE bytes, sha256 SUM" for every file in "paths".
print_files() {
    [ ${#paths[@]} -gt 0 ] || return 0
    local -a sizes
    local sum path k=0
    mapfile -t sizes < <(stat -c %s -- "${paths[@]}")
    while read -r sum path; do
        printf 'file %s, %s bytes, sha256 %s\n' "$path" "${sizes[$k]}" "$sum"
        k=$((k + 1))
    done < <(sha256sum -- "${paths[@]}")
}

# Prints one captured stream: its size, then its lines each led by "| " (so that no output line
# can pass for a line of the record), marking a missing final newline. Sets "text" to the stream.
print_stream() { # print_stream <name> <file>
    local -a lines
    mapfile lines <"$2"
    local size=0 line
    for line in ${lines[@]+"${lines[@]}"}; do
        size=$((size + ${#line}))
    done
    printf '%s, %s bytes:\n' "$1" "$size"
    text=''
    [ ${#lines[@]} -gt 0 ] || return 0
    printf '| %s' "${lines[@]}"
    if [[ ${lines[-1]} != *$'\n' ]]; then
        printf '\n[no newline at end]\n'
    fi
    printf -v text '%s' "${lines[@]}"
}

# The folder a case runs in.
case_folder() { # case_folder <line>
    local id=${1%%$'\t'*} rest=${1#*$'\t'}
    if [[ $rest == "@cwd "* ]]; then
        rest=${rest%%$'\t'*}
        folder=$SCRATCH/${rest#@cwd }
    else
        folder=$SCRATCH/${id//\//\~}
    fi
}

# Runs one case: "ID<TAB>STEP<TAB>STEP...", each STEP a shell-quoted command, optionally led by
#   @cwd DIR        (first step only) run in scratch/DIR instead of a folder of the case's own
#   @ifexists FILE  run the step only when FILE exists (may repeat)
#   @full           standard output is /dev/full
#   @merged         standard error goes to standard output
# An argument {W} stands for the grid width that an earlier kestrow run of the case printed.
run_case() {
    local line=$1
    local id=${line%%$'\t'*}
    local -a steps words paths=() before_paths=()
    IFS=$'\t' read -r -a steps <<<"${line#*$'\t'}"
    local folder record=$OUT/runs/$id.txt
    case_folder "$line"
    local out=$SCRATCH/.tool/cap/$BASHPID.out err=$SCRATCH/.tool/cap/$BASHPID.err
    local width='' step first=1 text path k status full merged skip
    local -A before=()
    [[ ${steps[0]} != "@cwd "* ]] || steps=("${steps[@]:1}")
    cd "$folder"
    {
        for step in "${steps[@]}"; do
            eval "words=($step)"
            full=0 merged=0 skip=0
            while [[ ${words[0]} == @* ]]; do
                case ${words[0]} in
                @ifexists)
                    [ -e "${words[1]}" ] || skip=1
                    words=("${words[@]:2}")
                    ;;
                @full) full=1 && words=("${words[@]:1}") ;;
                @merged) merged=1 && words=("${words[@]:1}") ;;
                *) echo "bad step directive ${words[0]} in $id" >&2 && exit 2 ;;
                esac
            done
            for k in "${!words[@]}"; do
                if [ "${words[$k]}" = "{W}" ]; then
                    [ -n "$width" ] || skip=1
                    words[$k]=$width
                fi
            done
            [ "$skip" -eq 0 ] || continue

            [ "$first" -eq 1 ] || echo
            first=0
            printf '$'
            printf ' %q' "${words[@]}"
            printf '\n'
            [ "$full" -eq 0 ] || echo "[standard output is /dev/full]"
            [ "$merged" -eq 0 ] || echo "[standard error merged into standard output]"
            status=0
            if [ "$full" -eq 1 ]; then
                "${words[@]}" </dev/null >/dev/full 2>"$err" || status=$?
                : >"$out"
            elif [ "$merged" -eq 1 ]; then
                "${words[@]}" </dev/null >"$out" 2>&1 || status=$?
                : >"$err"
            else
                "${words[@]}" </dev/null >"$out" 2>"$err" || status=$?
            fi
            echo "exit $status"
            print_stream stdout "$out"
            if [[ $text =~ \(([0-9]+)x[0-9]+\ grid\) ]]; then
                width=${BASH_REMATCH[1]}
            fi
            print_stream stderr "$err"

            # The files the step made, and those that went away.
            list_files
            local -A now=()
            for path in ${paths[@]+"${paths[@]}"}; do
                now[$path]=1
                [ -n "${before[$path]:-}" ] || echo "wrote $path"
            done
            for path in ${before_paths[@]+"${before_paths[@]}"}; do
                [ -n "${now[$path]:-}" ] || echo "removed $path"
            done
            before=()
            for path in ${paths[@]+"${paths[@]}"}; do
                before[$path]=1
            done
            before_paths=(${paths[@]+"${paths[@]}"})
        done
        # The bytes of every file the case left, once at the end: a file that a later step
        # rewrote is listed under the step that made it, with its last contents.
        if [ ${#paths[@]} -gt 0 ]; then
            echo
            print_files
        fi
    } >"$record"
    cd "$SCRATCH"
}

if [ "${1:-}" = "--run-cases" ]; then
    shift
    shopt -s globstar dotglob nullglob
    # A program that loops is stopped after this much CPU time (SIGXCPU, exit status 152).
    ulimit -t "$STEP_CPU_SECONDS"
    folders=()
    for line in "$@"; do
        id=${line%%$'\t'*}
        case_folder "$line"
        folders+=("$folder" "$OUT/runs/${id%/*}")
    done
    mkdir -p "${folders[@]}"
    for line in "$@"; do
        run_case "$line"
    done
    exit 0
fi

# ---------------------------------------------------------------------------------------------
# Set-up.

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "${1:0:1}" = "-" ]; then
    echo "usage: $0 OUTDIR [BUILD_DIR]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
for program in kestrow kestrow-inspect; do
    if [ ! -x "$build/$program" ]; then
        echo "No $build/$program: build it first (cmake --preset release && cmake --build --preset release)." >&2
        exit 2
    fi
done
mkdir -p "$1"
OUT=$(cd "$1" && pwd)
# Only an empty folder or an earlier record is (re)written.
if [ -n "$(ls -A "$OUT")" ] && [ ! -f "$OUT/summary.txt" ] && [ ! -d "$OUT/scratch" ]; then
    echo "$OUT is neither empty nor an earlier record; not writing there." >&2
    exit 2
fi
rm -rf "$OUT/runs" "$OUT/scratch" "$OUT/index.txt" "$OUT/inputs.sha256" "$OUT/summary.txt"
SCRATCH=$OUT/scratch
corpus=${KESTROW_CORPUS:-$root/../shared/corpus}
started=$SECONDS

mkdir -p "$SCRATCH/.tool/bin" "$SCRATCH/.tool/cap" "$SCRATCH/in/gen" "$SCRATCH/in/fix" "$OUT/runs"
# Copies, so that a rebuild during the recording cannot mix two programs into one record.
cp "$build/kestrow" "$build/kestrow-inspect" "$SCRATCH/.tool/bin/"
"${CXX:-g++}" -std=c++20 -O2 -Wall -Wextra -Werror -o "$SCRATCH/.tool/make-images" \
    "$root/scripts/record-behaviour-images.cpp"
"$SCRATCH/.tool/make-images" "$SCRATCH/in/gen"
if [ -d "$corpus" ]; then
    ln -s "$(cd "$corpus" && pwd)" "$SCRATCH/in/corpus"
else
    echo "No corpus at $corpus: recording the generated pictures only." >&2
fi
input_roots=(gen)
[ ! -d "$SCRATCH/in/corpus" ] || input_roots+=(corpus)
(cd "$SCRATCH/in" && find -L "${input_roots[@]}" -type f -print0 | LC_ALL=C sort -z |
    xargs -0 -r sha256sum --) >"$OUT/inputs.sha256"

# ---------------------------------------------------------------------------------------------
# The cases, one line each: ID, then the steps, tab-separated. Built without subshells: each
# fork is slow on a busy machine, and there are thousands of steps.

cases=$SCRATCH/.tool/cases
exec 3>"$cases"
steps=()
step() { # step <word>...: adds one step, shell-quoted, to the case being built
    local quoted
    printf -v quoted ' %q' "$@"
    steps+=("${quoted# }")
}
emit() { # emit <id>: writes the case built so far
    local IFS=$'\t'
    printf '%s\t%s\n' "$1" "${steps[*]}" >&3
    steps=()
}

tile_formats=(uncompressed zx7 aplib psgaiden stc0 stc4 1bpp 2bpp stm)
tile_extensions=(bin zx7 aPLib psgcompr stc0compr stc4compr 1bpp 2bpp stmcompr)
# The formats that hold tilemaps come twice, so that more runs have a tilemap to draw.
map_formats=(uncompressed zx7 aplib stm psgaiden stc0 uncompressed zx7 aplib stm stc4 1bpp 2bpp)
map_extensions=(bin zx7 aPLib stmcompr psgcompr stc0compr bin zx7 aPLib stmcompr stc4compr 1bpp 2bpp)
palette_formats=(sms gg)
palette_texts=(sms gg cl123)
option_names=(default noremovedupes nomirror sprite8x16 attributes offset256 offset-1 mixed)
option_sets=(
    ""
    "-noremovedupes"
    "-nomirror"
    "-sprite8x16"
    "-spritepalette -infrontofsprites -emit16colours"
    "-tileoffset 256"
    "-tileoffset -1"
    "-noremovedupes -sprite8x16 -spritepalette -tileoffset 16 -emit16colours"
)
sizes_sets=(
    "-noremovedupes"
    "-nomirror"
    "-sprite8x16"
    "-spritepalette -infrontofsprites"
    "-tileoffset 256"
    "-tileoffset 600"
    "-sprite8x16 -nomirror -noremovedupes -tileoffset 1"
)

# Every picture file, broken or not (the generated data files are for the inspector only).
images=()
while IFS= read -r -d '' path; do
    images+=("$path")
done < <(cd "$SCRATCH/in" && find -L "${input_roots[@]}" -type f \( -iname '*.bmp' -o \
    -iname '*.png' -o -iname '*.gif' -o -iname '*.jpg' -o -iname '*.jpeg' \) -print0 |
    LC_ALL=C sort -z)

# One conversion saving tiles, tilemap and palette in formats picked by the rotation and the
# option set, then renders of what it wrote: the tile sheet, and the tilemap with the palette.
matrix_case() { # matrix_case <id> <image path> <rotation> <option set index>
    local id=$1 image=$2 r=$3 o=$4
    local t=$(((r + o) % 9)) m=$(((2 * r + o) % 13)) k
    local -a opts
    read -r -a opts <<<"${option_sets[$o]}"
    local tword=${tile_formats[$t]} mword=${map_formats[$m]}
    local pword=${palette_formats[$(((r + o) % 2))]}
    ((r % 4 != 3)) || tword=${tword^^}
    ((r % 4 != 1)) || mword=${mword^^}
    # Even rotations name the files as kestrow would and let render tell the formats from the
    # extensions; odd ones name them plainly and give the formats.
    local tiles=tiles.${tile_extensions[$t]} map=tilemap.${map_extensions[$m]}
    local -a tformat=() mformat=()
    if ((r % 2 == 1)); then
        tiles=tiles.dat map=tilemap.dat
        tformat=(--tiles-format "${tile_formats[$t]}")
        mformat=(--tilemap-format "${map_formats[$m]}")
    fi
    local -a save=(-savetiles "$tiles" "$tword" -savetilemap "$map" "$mword"
        -savepalette palette.bin "$pword" -palettetext "${palette_texts[$(((r + 2 * o) % 3))]}")
    # Now and then the tile format is left to its default.
    if ((t == 0 && r % 3 == 0)); then
        save=("${save[@]:0:2}" "${save[@]:3}")
    fi
    # Options before the saves on even rotations, after them on odd ones.
    if ((r % 2 == 0)); then
        step kestrow "$image" ${opts[@]+"${opts[@]}"} "${save[@]}"
    else
        step kestrow "$image" "${save[@]}" ${opts[@]+"${opts[@]}"}
    fi
    local -a sprite=() offset=() pformat=() sheetwidth=() mapwidth=(--width "{W}")
    for k in "${!opts[@]}"; do
        [ "${opts[$k]}" != -sprite8x16 ] || sprite=(--sprite8x16)
        [ "${opts[$k]}" != -tileoffset ] || offset=(--tile-offset "${opts[$((k + 1))]}")
    done
    [ "$pword" = sms ] || pformat=(--palette-format gg)
    ((r % 3 != 0)) || sheetwidth=(--width 7)
    # STM stores its width; it is also given (and must agree) on even rotations.
    if [ "${map_formats[$m]}" = stm ] && ((r % 2 == 1)); then
        mapwidth=()
    fi
    step @ifexists "$tiles" kestrow-inspect render --tiles "$tiles" ${tformat[@]+"${tformat[@]}"} \
        ${sheetwidth[@]+"${sheetwidth[@]}"} ${sprite[@]+"${sprite[@]}"} -o sheet.png
    step @ifexists "$tiles" @ifexists "$map" @ifexists palette.bin kestrow-inspect render \
        --tiles "$tiles" ${tformat[@]+"${tformat[@]}"} --tilemap "$map" \
        ${mformat[@]+"${mformat[@]}"} ${mapwidth[@]+"${mapwidth[@]}"} --palette palette.bin \
        ${pformat[@]+"${pformat[@]}"} ${offset[@]+"${offset[@]}"} ${sprite[@]+"${sprite[@]}"} \
        -o map.png
    emit "$id"
}

# Every image alone, and its sizes; the other cases of an image are only made when kestrow loads
# it (see below).
for image in "${images[@]}"; do
    step kestrow "../in/$image"
    emit "kestrow/$image/0-alone"
    step kestrow-inspect sizes "../in/$image"
    emit "sizes/$image/0-default"
done

# The cases of the images that load: eight conversions, and sizes with two more option sets.
# The rotation number is the image's place among all the inputs, so that which formats an image
# meets does not hang on which other images load.
image_cases() { # image_cases <loaded image>...
    local -A loaded=()
    local image r=0 o s path
    local -a opts
    for image in "$@"; do
        loaded[$image]=1
    done
    for image in "${images[@]}"; do
        r=$((r + 1))
        [ -n "${loaded[$image]:-}" ] || continue
        path=../in/$image
        for o in "${!option_sets[@]}"; do
            matrix_case "kestrow/$image/$((o + 1))-${option_names[$o]}" "$path" "$r" "$o"
            # The generated pictures are drawn for these paths: a second rotation on them.
            if [[ $image == gen/* ]]; then
                matrix_case "kestrow/$image/$((o + 1))-${option_names[$o]}-b" "$path" "$((r + 4))" "$o"
            fi
        done
        for s in $((r % 7)) $(((r + 3) % 7)); do
            read -r -a opts <<<"${sizes_sets[$s]}"
            step kestrow-inspect sizes "$path" "${opts[@]}"
            emit "sizes/$image/$((s + 1))"
        done
    done
}

# Boundary cases the rotation does not meet on its own.
game=../in/gen/png-p4-game-2048x2048.png
step kestrow "$game" -noremovedupes -savetiles tiles.psgcompr psgaiden -savetilemap tilemap.zx7 zx7
step kestrow-inspect sizes "$game" -noremovedupes
emit extra/65536-tiles-psgaiden
step kestrow ../in/gen/bmp4-512tiles-256x128.bmp -savetilemap a.bin -tileoffset 0
step kestrow ../in/gen/bmp4-512tiles-256x128.bmp -savetilemap b.bin -tileoffset 1
step kestrow ../in/gen/bmp4-768tiles-256x192.bmp -savetilemap c.bin -tileoffset 0
step kestrow ../in/gen/bmp4-768tiles-256x192.bmp -savetilemap d.bin -tileoffset 1
emit extra/512-tiles-offset
step kestrow ../in/gen/bmp4-wide255-2040x8.bmp -savetilemap a.stmcompr stm
step kestrow ../in/gen/bmp4-wide257-2056x16.bmp -savetilemap b.stmcompr stm
step kestrow ../in/gen/bmp4-tall-16x2048.bmp -savetilemap c.stmcompr stm -savetiles t.bin
step kestrow-inspect render --tiles t.bin --tilemap c.stmcompr -o c.png
emit extra/stm-width
for k in "${!tile_formats[@]}"; do
    step kestrow ../in/gen/bmp4-16col-mirrors-128x64.bmp \
        -savetiles "t.${tile_extensions[$k]}" "${tile_formats[$k]}"
done
step kestrow ../in/gen/bmp1-2col-mirrors-64x40.bmp -savetiles t1.1bpp 1bpp -savetiles t2.2bpp 2bpp
emit extra/every-tile-format
step kestrow ../in/gen/bmp8-pal256-idx40-32x32.bmp -savetiles t.bin -savepalette p.bin gg -emit16colours
step kestrow-inspect render --tiles t.bin -o sheet.png
emit extra/palette-256

# ---------------------------------------------------------------------------------------------
# kestrow command lines. G is a good 16-colour picture.

G=../in/gen/bmp4-16col-mirrors-128x64.bmp
G2=../in/gen/bmp1-2col-13x7.bmp
n=0
cli() { # cli <name> <step words>...
    local id
    n=$((n + 1))
    printf -v id 'kestrow-cli/%02d-%s' "$n" "$1"
    step "${@:2}"
    emit "$id"
}
cli no-arguments kestrow
cli help-h kestrow -h
cli help-help-with-image kestrow "$G" -help
cli help-dashdash-before-image kestrow --help "$G"
cli help-then-unknown kestrow -help -bogus
cli unknown-then-help kestrow "$G" -bogus -help
cli unknown-option kestrow "$G" -bogus
cli option-wrong-case kestrow "$G" -SAVETILES t.bin
cli single-dash kestrow "$G" -
cli two-images kestrow "$G" "$G2"
cli empty-image-argument kestrow ""
cli missing-image kestrow ../in/gen/no-such-file.bmp -savetiles t.bin
cli image-is-folder kestrow ../in/gen -savetiles t.bin
cli savetiles-missing-value kestrow "$G" -savetiles
cli savetiles-bad-format kestrow "$G" -savetiles t.bin lz4
cli savetiles-empty-format kestrow "$G" -savetiles t.bin ""
cli savetiles-format-eats-image kestrow -savetiles t.bin "$G"
cli savetiles-path-looks-like-option kestrow "$G" -savetiles -x
cli savetiles-upper-case-word kestrow "$G" -savetiles t.zx7 ZX7 -savetiles t.bin RAW
cli savetiles-alias-bin kestrow "$G" -savetiles t.bin bin
cli savetiles-repeated-last-wins kestrow "$G" -savetiles first.bin -savetiles second.zx7 zx7
cli savetiles-no-such-folder kestrow "$G" -savetiles no-such-folder/t.bin -savetilemap m.bin
cli savetiles-to-folder kestrow "$G" -savetiles . -savepalette p.bin
cli savetilemap-missing-value kestrow "$G" -savetilemap
cli savetilemap-bad-format kestrow "$G" -savetilemap m.bin bogus
cli savetilemap-refused-formats kestrow "$G" -savetilemap a.bin psgaiden -savetiles t.stm stm -savepalette p.bin
cli savepalette-missing-value kestrow "$G" -savepalette
cli savepalette-cl123 kestrow "$G" -savepalette p.bin cl123
cli savepalette-bad-format kestrow "$G" -savepalette p.bin bogus
cli palettetext-missing-value kestrow "$G" -palettetext
cli palettetext-bad kestrow "$G" -palettetext hex
cli palettetext-upper-case kestrow "$G" -palettetext CL123
cli palettetext-repeated kestrow "$G" -palettetext sms -palettetext gg
cli tileoffset-missing-value kestrow "$G" -tileoffset
cli tileoffset-trailing-letters kestrow "$G" -tileoffset 12abc -savetilemap m.bin
cli tileoffset-space-plus kestrow "$G" -tileoffset " +5" -savetilemap m.bin
cli tileoffset-empty kestrow "$G" -tileoffset "" -savetilemap m.bin
cli tileoffset-too-big kestrow "$G" -tileoffset 2147483648 -savetilemap m.bin
cli tileoffset-int-max kestrow "$G" -tileoffset 2147483647 -savetilemap m.bin
cli tileoffset-int-min kestrow "$G" -tileoffset -2147483648 -savetilemap m.bin
cli tileoffset-hex kestrow "$G" -tileoffset 0x10 -savetilemap m.bin
cli tileoffset-trailing-space kestrow "$G" -tileoffset "5 " -savetilemap m.bin
cli tileoffset-largest-fit kestrow "$G" -tileoffset 480 -savetilemap m.bin
cli tileoffset-first-misfit kestrow "$G" -tileoffset 481 -savetilemap m.bin
cli error-after-good-options kestrow "$G" -savetiles t.bin -savetilemap m.bin bogus
cli positive-flags kestrow "$G" -removedupes -mirror -noremovedupes -removedupes -nomirror -mirror -savetiles t.bin
cli stdout-full @full kestrow "$G" -palettetext sms
cli stdout-full-help @full kestrow -help
cli merged-streams @merged kestrow "$G" -savetiles t.stm stm -savetiles t.bin -savetilemap m.x psgaiden -palettetext gg
cli merged-load-error @merged kestrow ../in/gen/png-truncated.png -palettetext gg
cli savetiles-empty-path kestrow "$G" -savetiles "" -savetilemap m.bin
cli option-double-dash kestrow "$G" --savetiles t.bin
cli option-misspelt kestrow "$G" -tileofset 8
# Saves over the source image, on a copy of it (the generated images serve every case).
step cp "$G" title.bmp
step ln -s title.bmp link.bmp
cli save-over-source kestrow title.bmp -savetiles title.bmp -savetilemap ./title.bmp \
    -savepalette link.bmp -palettetext sms

# ---------------------------------------------------------------------------------------------
# kestrow-inspect command lines, on fixtures written once by kestrow into scratch/in/fix.

steps=("@cwd in/fix")
step kestrow ../gen/bmp4-16col-mirrors-128x64.bmp -savetiles tiles.bin -savetilemap tilemap.bin \
    -savepalette palette.bin
step kestrow ../gen/bmp4-16col-mirrors-128x64.bmp -savetiles tiles.zx7 zx7 \
    -savetilemap tilemap.stmcompr stm -savepalette palette-gg.bin gg -tileoffset 100
step kestrow ../gen/bmp4-sprites-32x48.bmp -sprite8x16 -savetiles sprites.psgcompr psgaiden \
    -savetilemap sprites.aPLib aplib
step kestrow ../gen/bmp1-2col-mirrors-64x40.bmp -savetiles two.1bpp 1bpp -savetiles two.2bpp 2bpp
emit inspect-cli/00-fixtures
F=../in/fix
n=0
icli() { # icli <name> [@full|@merged] <arguments after kestrow-inspect>...
    local id
    n=$((n + 1))
    printf -v id 'inspect-cli/%02d-%s' "$n" "$1"
    shift
    if [[ ${1:-} == @* ]]; then
        step "$1" kestrow-inspect "${@:2}"
    else
        step kestrow-inspect "$@"
    fi
    emit "$id"
}
icli no-arguments
icli help --help
icli help-h -h
icli help-after-subcommand render --tiles x.bin --help
icli help-after-bad-option sizes "$G" -bogus -h
icli unknown-subcommand draw
icli subcommand-wrong-case RENDER --tiles $F/tiles.bin -o o.png
icli render-nothing render
icli render-no-output render --tiles $F/tiles.bin
icli render-no-tiles render -o o.png
icli render-unknown-option render --tiles $F/tiles.bin -o o.png --bogus
icli render-stray-argument render --tiles $F/tiles.bin -o o.png extra
icli render-equals-form render --tiles=$F/tiles.bin --output=o.png --width=4
icli render-equals-empty render --tiles= -o o.png
icli render-missing-value render -o o.png --tiles
icli render-empty-value render --tiles "" -o o.png
icli render-single-dash-equals render --tiles $F/tiles.bin -o=o.png
icli render-repeated-last-wins render --tiles $F/no-such.bin --tiles $F/tiles.bin -o a.png -o b.png
icli render-bad-tiles-format render --tiles $F/tiles.bin --tiles-format lz4 -o o.png
icli render-tiles-format-stm render --tiles $F/tiles.bin --tiles-format stm -o o.png
icli render-tiles-format-upper render --tiles $F/tiles.zx7 --tiles-format ZX7 -o o.png
icli render-unknown-extension render --tiles ../in/gen/garbage.bin.xyz -o o.png
icli render-tilemap-psgaiden render --tiles $F/tiles.bin --tilemap $F/sprites.psgcompr -o o.png
icli render-missing-width render --tiles $F/tiles.bin --tilemap $F/tilemap.bin -o o.png
icli render-width-zero render --tiles $F/tiles.bin --tilemap $F/tilemap.bin --width 0 -o o.png
icli render-width-letters render --tiles $F/tiles.bin --width 4x -o o.png
icli render-width-plus render --tiles $F/tiles.bin --width +4 -o o.png
icli render-width-disagrees-stm render --tiles $F/tiles.zx7 --tilemap $F/tilemap.stmcompr --width 15 \
    --tile-offset 100 -o o.png
icli render-tile-offset-letters render --tiles $F/tiles.bin --tilemap $F/tilemap.bin --width 16 \
    --tile-offset 1a -o o.png
icli render-tile-offset-too-big render --tiles $F/tiles.bin --tilemap $F/tilemap.bin --width 16 \
    --tile-offset 2147483648 -o o.png
icli render-tile-offset-without-tilemap render --tiles $F/tiles.bin --tile-offset 5 -o o.png
icli render-tilemap-format-without-tilemap render --tiles $F/tiles.bin --tilemap-format zx7 -o o.png
icli render-palette-format-without-palette render --tiles $F/tiles.bin --palette-format gg -o o.png
icli render-palette-format-cl123 render --tiles $F/tiles.bin --palette $F/palette.bin --palette-format cl123 -o o.png
icli render-sprite-flag-with-value render --tiles $F/tiles.bin --sprite8x16=yes -o o.png
icli render-missing-tile-file render --tiles $F/no-such.bin -o o.png
icli render-tile-file-is-folder render --tiles $F --tiles-format uncompressed -o o.png
icli render-tiles-short render --tiles ../in/gen/tiles-63bytes.bin -o o.png
icli render-tiles-empty render --tiles ../in/gen/empty.bin -o o.png
icli render-garbage-as-zx7 render --tiles ../in/gen/garbage.bin --tiles-format zx7 -o o.png
icli render-garbage-as-aplib render --tiles ../in/gen/garbage.bin --tiles-format aplib -o o.png
icli render-garbage-as-psgaiden render --tiles ../in/gen/garbage.bin --tiles-format psgaiden -o o.png
icli render-garbage-as-stc0 render --tiles ../in/gen/garbage.bin --tiles-format stc0 -o o.png
icli render-garbage-as-stc4 render --tiles ../in/gen/garbage.bin --tiles-format stc4 -o o.png
icli render-garbage-as-1bpp render --tiles ../in/gen/garbage.bin --tiles-format 1bpp -o o.png
icli render-garbage-as-stm-tilemap render --tiles $F/tiles.bin --tilemap ../in/gen/garbage.bin \
    --tilemap-format stm -o o.png
icli render-tilemap-odd-length render --tiles $F/tiles.bin --tilemap ../in/gen/tilemap-3bytes.bin --width 1 -o o.png
icli render-palette-odd-length render --tiles $F/tiles.bin --palette ../in/gen/palette-3bytes.bin \
    --palette-format gg -o o.png
icli render-palette-empty render --tiles $F/tiles.bin --palette ../in/gen/empty.bin -o o.png
icli render-offset-not-given render --tiles $F/tiles.zx7 --tilemap $F/tilemap.stmcompr -o o.png
icli render-offset-given render --tiles $F/tiles.zx7 --tilemap $F/tilemap.stmcompr --tile-offset 100 \
    --palette $F/palette-gg.bin --palette-format gg -o o.png
icli render-width-not-dividing render --tiles $F/tiles.bin --tilemap $F/tilemap.bin --width 5 -o o.png
icli render-sprites render --tiles $F/sprites.psgcompr --tilemap $F/sprites.aPLib --width 4 --sprite8x16 -o o.png
icli render-sprites-as-8x8 render --tiles $F/sprites.psgcompr --tilemap $F/sprites.aPLib --width 4 -o o.png
icli render-sheet-sprites render --tiles $F/sprites.psgcompr --sprite8x16 --width 3 -o o.png
icli render-1bpp-2bpp-sheet render --tiles $F/two.1bpp --width 1 -o o.png
icli render-2bpp-sheet render --tiles $F/two.2bpp -o o.png
icli render-output-no-such-folder render --tiles $F/tiles.bin -o no-such-folder/o.png
icli render-output-is-folder render --tiles $F/tiles.bin -o .
icli sizes-no-image sizes
icli sizes-two-images sizes "$G" "$G2"
icli sizes-missing-image sizes ../in/gen/no-such-file.png
icli sizes-unknown-option sizes "$G" -bogus
icli sizes-kestrow-only-option sizes "$G" -emit16colours
icli sizes-tileoffset-missing sizes "$G" -tileoffset
icli sizes-tileoffset-letters sizes "$G" -tileoffset 12abc
icli sizes-tileoffset-space-plus sizes "$G" -tileoffset " +5"
icli sizes-tileoffset-empty sizes "$G" -tileoffset ""
icli sizes-tileoffset-too-big sizes "$G" -tileoffset 2147483648
icli sizes-tileoffset-negative sizes "$G" -tileoffset -1
icli sizes-double-dash-option sizes "$G" --nomirror
icli sizes-stdout-full @full sizes "$G"
icli render-merged-streams @merged render --tiles ../in/gen/garbage.bin --tiles-format stc4 -o o.png
icli render-two-tile-files render --tiles $F/tiles.bin --tiles $F/tiles.zx7 -o o.png
icli render-tile-file-formats render --tiles $F/tiles.bin:raw --tiles $F/tiles.zx7:ZX7 \
    --tiles-format stc0 --tilemap $F/tilemap.bin --width 16 -o o.png
icli render-tile-format-no-file render --tiles :zx7 -o o.png
icli render-map-past-the-tiles render --tiles $F/two.2bpp --tilemap $F/tilemap.bin --width 16 -o o.png
icli render-output-picture-name render --tiles $F/tiles.bin -o o.bmp
icli render-palette-gg-of-sms-bytes render --tiles $F/tiles.bin --palette $F/palette.bin \
    --palette-format gg -o o.png
icli sizes-misspelt-option sizes "$G" --tileoffset 3
# An output over an input, on a copy of the fixture (the fixtures serve every case).
step cp $F/tiles.bin t.bin
icli render-output-is-tile-file render --tiles t.bin -o t.bin
exec 3>&-

# ---------------------------------------------------------------------------------------------
# Run: the fixtures first (later cases read them), then the rest two at a time.

export OUT SCRATCH
export STEP_CPU_SECONDS=${STEP_CPU_SECONDS:-300}
export PATH=$SCRATCH/.tool/bin:$PATH LC_ALL=C TZ=UTC
unset KESTROW_CORPUS
run_cases() { # run_cases <case file>: runs its cases (those RECORD_ONLY matches), in parallel
    grep -v "^inspect-cli/00-fixtures"$'\t' "$1" | grep -E "^(${RECORD_ONLY:-.*})"$'\t' |
        tr '\n' '\0' | xargs -0 -r -n 25 -P "${RECORD_JOBS:-2}" "$0" --run-cases
}
"$0" --run-cases "$(grep -m 1 "^inspect-cli/00-fixtures"$'\t' "$cases")"
run_cases "$cases"

# Images that kestrow refuses get no more cases: the same refusal under every option set would
# tell nothing new. Should a change make an image load or fail, its 0-alone record differs and
# its other cases are in one record only.
loaded=()
while IFS= read -r file; do
    file=${file#"$OUT/runs/kestrow/"}
    loaded+=("${file%/0-alone.txt}")
done < <(grep -rlx --include=0-alone.txt 'exit 0' "$OUT/runs/kestrow" || true)
exec 3>"$cases.images"
image_cases ${loaded[@]+"${loaded[@]}"}
exec 3>&-
run_cases "$cases.images"

# ---------------------------------------------------------------------------------------------
# The index and the totals.

(cd "$OUT/runs" && find . -name '*.txt' -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 awk 'FNR == 1 { if (NR > 1) print line; line = substr(FILENAME, 1, length(FILENAME) - 4) ":" }
                  /^exit [0-9]+$/ { line = line " " $2 }
                  END { if (NR > 0) print line }') >"$OUT/index.txt"
case_count=$(wc -l <"$OUT/index.txt")
run_count=$(grep -rh '^exit [0-9]*$' "$OUT/runs" | wc -l)
failed_count=$(grep -rh '^exit [1-9][0-9]*$' "$OUT/runs" | wc -l)
file_count=$(grep -rh '^file ' "$OUT/runs" | wc -l)
{
    echo "cases: $case_count"
    echo "program runs: $run_count"
    echo "runs with a non-zero exit status: $failed_count"
    echo "files written: $file_count"
} >"$OUT/summary.txt"
if [ "${KEEP_SCRATCH:-0}" != 1 ]; then
    rm -rf "$SCRATCH"
fi
cat "$OUT/summary.txt"
echo "Recorded into $OUT in $((SECONDS - started)) s." >&2
