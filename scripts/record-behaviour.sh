#!/usr/bin/env bash
# Records what the kestrow programs do over a fixed set of cases, so that a change meant to keep
# behaviour (a reorganisation, a speed-up, another platform's build) can be checked byte for byte:
#
#   scripts/record-behaviour.sh OUTDIR [BUILD_DIR]       (BUILD_DIR default: build)
#   scripts/compare-behaviour.sh OUT_BEFORE OUT_AFTER    (or: diff -r OUT_BEFORE OUT_AFTER)
#
# BUILD_DIR holds the programs listed in "programs" below; give another checkout's build folder
# to record it with the same cases. The inputs are every picture under the image corpus
# (KESTROW_CORPUS, default ../shared/corpus beside the checkout; skipped when missing), the BMPs
# under samples/, and the pictures, palette files and data files that record-behaviour-images.cpp
# writes (compiled here with the system compiler, apart from the project's code, so the inputs
# stay the same whatever the change). IMAGE below is a picture's path under the inputs
# (gen/..., corpus/..., samples/...). The cases of each program:
#
# kestrow
#   kestrow/IMAGE/0-alone  every picture with no option
#   kestrow/IMAGE/N-...    for each picture that loads, eight option sets, each run saving tiles,
#                          tilemap and palette and printing the palette text, in formats that
#                          rotate with the picture so that each format meets each option set on
#                          many pictures; what was written is drawn back by `kestrow-inspect
#                          render` (as a tile sheet, and through the tilemap with the palette).
#                          Generated pictures get a second rotation (N-...-b).
#   extra/...              boundary cases the rotation does not reach on its own
#   kestrow-cli/...        bad and odd command lines
# kestrow-inspect
#   sizes/IMAGE/0-default, check/IMAGE/0-default   `sizes` and `check` of every picture
#   sizes/IMAGE/N, check/IMAGE/N   for each picture that kestrow loads, each with two rotating
#                          option sets
#   inspect-cli/...        bad and odd command lines of render, sizes and check, on fixture files
#                          that inspect-cli/00-fixtures writes with kestrow; indexed renders, one
#                          read back by kestrow
# kestrow-bank
#   bank/IMAGE/0-alone     every picture banked alone
#   bank/IMAGE/N-...       the pictures banked alone, grouped by the palette file each wrote,
#                          banked in pairs and threes of a group (N = 1, 2), and all together
#                          when a group has four or more (3-all-...), with the first picture's
#                          tiles as base tiles in some; formats and option sets rotate, and each
#                          result is drawn back by render: the tile sheet and every tilemap
#   bank/IMAGE/9-palettes-differ   a picture banked with one of another palette: the refusal
#   bank-extra/...         the screens of samples/bank: the documented runs, base tiles, limits,
#                          a room rendered as an indexed PNG and banked again with --remap
#   bank-cli/...           bad and odd command lines, on fixtures of bank-cli/00-fixtures
# kestrow-prepare
#   prepare/IMAGE/0-default  every picture prepared with no option
#   prepare/IMAGE/N-...    for each picture it prepares, two of nine rotating option sets
#                          (console, colour count, dithering, transparency, a palette file of
#                          each kind, preview). After each run kestrow converts the BMP written
#                          and prints its palette, so the record shows what a user gets.
#   prepare-cli/...        bad and odd command lines
#   prepare-extra/...      several pictures given one palette (the Ants screens of the corpus, the
#                          sample screens), each BMP read back by kestrow and the set banked and
#                          drawn back; --keep-order on an indexed picture; --save-palette in
#                          every format
# kestrow-sprites
#   sprites/IMAGE/0-cells  every picture cut into 8x8 frames, packed, written as tiles, binary
#                          tables and a preview
#   sprites/IMAGE/N-...    for each picture it cuts, two of four rotating option sets (grid
#                          layout, 8x16 sprites, mirrored frames, C or assembler tables, a first
#                          tile, a compressed tile file)
#   sprites-cli/...        bad and odd command lines
#
# OUTDIR gets runs/CASE.txt per case (each command with its exit status, standard output and
# error, the files it made, then the size and sha256 of every file the case left), index.txt
# (the exit statuses of every case), inputs.sha256 and summary.txt. Each case runs in a folder of
# its own under OUTDIR/scratch, with relative paths to the inputs (../in/corpus/...,
# ../in/gen/...) and to its outputs, and each program shown by its bare name ("kestrow"), so two
# recordings compare equal wherever they are made; the record holds no times. OUTDIR/scratch is
# removed at the end unless KEEP_SCRATCH=1 (it then keeps every file the programs wrote).
#
# Cases run two at a time (RECORD_JOBS to change); RECORD_ONLY=REGEX records only the cases
# whose names match (pictures whose first case is not recorded get no more cases). A program
# that loops is stopped after STEP_CPU_SECONDS (default 300) of CPU time, exit status 152.
#
# Another build of the programs, such as a Windows one, is run through RECORD_RUNNER (a command
# put before each program, split at blanks; empty by default) with RECORD_EXE_SUFFIX after each
# program's file name ('' by default):
#   RECORD_RUNNER=/usr/lib/wine/wine64 RECORD_EXE_SUFFIX=.exe scripts/record-behaviour.sh OUT build-windows
# Any .dll beside the programs is copied with them, and WINEDEBUG defaults to -all so that Wine's
# own notes stay out of the records. The record still names each program by its bare name, so it
# compares equal to a record of the Linux build. Without a runner or suffix each program also
# gets its bare name as argv[0].
#
# How to add a program (say kestrow-sprites):
#   1. Add its name to "programs" below; the build folder must hold it.
#   2. Write cases_kestrow_sprites (the name with "-" as "_") beside the other programs' cases:
#      the cases that need no earlier result, typically one per picture (for image in
#      "${images[@]}") and a table of bad command lines (table_case sprites-cli NAME WORDS...).
#      A case is built by `step WORD...` (one command; see run_case for the @ directives) for
#      each command, then `emit ID`.
#   3. If some cases only make sense for the pictures a first pass accepted, write
#      loaded_cases_kestrow_sprites: it runs once the first pass is recorded, and `passing DIR
#      NAME` tells which pictures' DIR/IMAGE/NAME case ended its first step with status 0.
#   4. Fixture files that several cases read are written by a case named .../00-fixtures whose
#      first step is "@cwd in/fix-NAME"; such cases run before all the others.
#   5. List its cases in the comment above and in README.md ("Checking that a change keeps
#      behaviour"), with the new totals.
set -euo pipefail

# The programs recorded, in the order their cases are built. Each has a function cases_NAME and
# may have loaded_cases_NAME (see "How to add a program" above).
programs=(kestrow kestrow-inspect kestrow-bank kestrow-prepare kestrow-sprites)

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
#   @stdout FILE    standard output goes to FILE
# An argument {W} stands for the grid width that an earlier kestrow run of the case printed. A
# step whose command is one of the programs runs the copy under .tool/bin, through the runner.
run_case() {
    local line=$1
    local id=${line%%$'\t'*}
    local -a steps words command paths=() before_paths=()
    IFS=$'\t' read -r -a steps <<<"${line#*$'\t'}"
    local folder record=$OUT/runs/$id.txt
    case_folder "$line"
    local out=$SCRATCH/.tool/cap/$BASHPID.out err=$SCRATCH/.tool/cap/$BASHPID.err
    local width='' step first=1 text path k status full merged skip tofile
    local -A before=()
    [[ ${steps[0]} != "@cwd "* ]] || steps=("${steps[@]:1}")
    cd "$folder"
    {
        for step in "${steps[@]}"; do
            eval "words=($step)"
            full=0 merged=0 skip=0 tofile=''
            while [[ ${words[0]} == @* ]]; do
                case ${words[0]} in
                @ifexists)
                    [ -e "${words[1]}" ] || skip=1
                    words=("${words[@]:2}")
                    ;;
                @full) full=1 && words=("${words[@]:1}") ;;
                @merged) merged=1 && words=("${words[@]:1}") ;;
                @stdout) tofile=${words[1]} && words=("${words[@]:2}") ;;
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
            command=("${words[@]}")
            if [ -n "${is_program[${words[0]}]:-}" ]; then
                if [ ${#runner[@]} -gt 0 ]; then
                    command=("${runner[@]}" "$SCRATCH/.tool/bin/${words[0]}$RECORD_EXE_SUFFIX"
                        "${words[@]:1}")
                elif [ -n "$RECORD_EXE_SUFFIX" ]; then
                    command=("${words[0]}$RECORD_EXE_SUFFIX" "${words[@]:1}")
                fi
            fi

            [ "$first" -eq 1 ] || echo
            first=0
            printf '$'
            printf ' %q' "${words[@]}"
            printf '\n'
            [ "$full" -eq 0 ] || echo "[standard output is /dev/full]"
            [ "$merged" -eq 0 ] || echo "[standard error merged into standard output]"
            [ -z "$tofile" ] || echo "[standard output to $tofile]"
            status=0
            if [ "$full" -eq 1 ]; then
                "${command[@]}" </dev/null >/dev/full 2>"$err" || status=$?
                : >"$out"
            elif [ "$merged" -eq 1 ]; then
                "${command[@]}" </dev/null >"$out" 2>&1 || status=$?
                : >"$err"
            elif [ -n "$tofile" ]; then
                "${command[@]}" </dev/null >"$tofile" 2>"$err" || status=$?
                : >"$out"
            else
                "${command[@]}" </dev/null >"$out" 2>"$err" || status=$?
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
    read -r -a runner <<<"$RECORD_RUNNER"
    declare -A is_program=()
    for program in "${programs[@]}"; do
        is_program[$program]=1
    done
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
export RECORD_RUNNER=${RECORD_RUNNER:-} RECORD_EXE_SUFFIX=${RECORD_EXE_SUFFIX:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
for program in "${programs[@]}"; do
    file=$build/$program$RECORD_EXE_SUFFIX
    # A runner may take a file that is not executable here (a Windows program under Wine).
    if [ ! -f "$file" ] || { [ -z "$RECORD_RUNNER" ] && [ ! -x "$file" ]; }; then
        echo "No $file: build it first (cmake --preset release && cmake --build --preset release)." >&2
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

mkdir -p "$SCRATCH/.tool/bin" "$SCRATCH/.tool/cap" "$SCRATCH/in/gen" "$OUT/runs"
# Copies, so that a rebuild during the recording cannot mix two programs into one record; the
# libraries a Windows build loads from beside its programs go with them.
for program in "${programs[@]}"; do
    cp "$build/$program$RECORD_EXE_SUFFIX" "$SCRATCH/.tool/bin/"
done
for library in "$build"/*.dll; do
    [ ! -f "$library" ] || cp "$library" "$SCRATCH/.tool/bin/"
done
"${CXX:-g++}" -std=c++20 -O2 -Wall -Wextra -Werror -o "$SCRATCH/.tool/make-images" \
    "$root/scripts/record-behaviour-images.cpp"
"$SCRATCH/.tool/make-images" "$SCRATCH/in/gen"
(cd "$root" && find samples -type f -iname '*.bmp' -exec cp --parents -t "$SCRATCH/in" {} +)
if [ -d "$corpus" ]; then
    ln -s "$(cd "$corpus" && pwd)" "$SCRATCH/in/corpus"
else
    echo "No corpus at $corpus: recording the generated and sample pictures only." >&2
fi
input_roots=(gen samples)
[ ! -d "$SCRATCH/in/corpus" ] || input_roots+=(corpus)
(cd "$SCRATCH/in" && find -L "${input_roots[@]}" -type f -print0 | LC_ALL=C sort -z |
    xargs -0 -r sha256sum --) >"$OUT/inputs.sha256"

# ---------------------------------------------------------------------------------------------
# Building cases, one line each: ID, then the steps, tab-separated. Built without subshells:
# each fork is slow on a busy machine, and there are thousands of steps.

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

# A numbered row of a table of command lines: table_case <table> <name> <words>... emits the
# steps built so far and one more, as TABLE/NN-NAME.
declare -A table_rows=()
table_case() {
    local id
    table_rows[$1]=$((${table_rows[$1]:-0} + 1))
    printf -v id '%s/%02d-%s' "$1" "${table_rows[$1]}" "$2"
    step "${@:3}"
    emit "$id"
}

# A table case of one program: program_case <dir> <program> <name> [@full|@merged] <arguments>...
program_case() {
    local dir=$1 program=$2 name=$3
    shift 3
    if [[ ${1:-} == @* ]]; then
        table_case "$dir" "$name" "$1" "$program" "${@:2}"
    else
        table_case "$dir" "$name" "$program" "$@"
    fi
}

# Sets "passed" to the pictures whose recorded case DIR/IMAGE/NAME ended its first step with
# status 0 (for the cases built after the first pass).
declare -A passed=()
passing() { # passing <dir> <case name>
    local line image
    passed=()
    while IFS= read -r line; do
        [[ $line == *".txt:exit 0" ]] || continue
        image=${line#"$OUT/runs/$1/"}
        passed[${image%"/$2.txt:exit 0"}]=1
    done < <(grep -r -m 1 --include="$2.txt" '^exit [0-9]*$' "$OUT/runs/$1" 2>/dev/null || true)
}

# Every picture file, broken or not (the generated data and palette files are read by the
# programs' options only).
images=()
while IFS= read -r -d '' path; do
    images+=("$path")
done < <(cd "$SCRATCH/in" && find -L "${input_roots[@]}" -type f \( -iname '*.bmp' -o \
    -iname '*.png' -o -iname '*.gif' -o -iname '*.jpg' -o -iname '*.jpeg' \) -print0 |
    LC_ALL=C sort -z)

G=../in/gen/bmp4-16col-mirrors-128x64.bmp
G2=../in/gen/bmp1-2col-13x7.bmp

# ---------------------------------------------------------------------------------------------
# kestrow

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

cases_kestrow() {
    local image k
    for image in "${images[@]}"; do
        step kestrow "../in/$image"
        emit "kestrow/$image/0-alone"
    done

    # Boundary cases the rotation does not meet on its own.
    local game=../in/gen/png-p4-game-2048x2048.png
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

    # Bad and odd command lines. G is a good 16-colour picture.
    table_case kestrow-cli no-arguments kestrow
    table_case kestrow-cli help-h kestrow -h
    table_case kestrow-cli help-help-with-image kestrow "$G" -help
    table_case kestrow-cli help-dashdash-before-image kestrow --help "$G"
    table_case kestrow-cli help-then-unknown kestrow -help -bogus
    table_case kestrow-cli unknown-then-help kestrow "$G" -bogus -help
    table_case kestrow-cli unknown-option kestrow "$G" -bogus
    table_case kestrow-cli option-wrong-case kestrow "$G" -SAVETILES t.bin
    table_case kestrow-cli single-dash kestrow "$G" -
    table_case kestrow-cli two-images kestrow "$G" "$G2"
    table_case kestrow-cli empty-image-argument kestrow ""
    table_case kestrow-cli missing-image kestrow ../in/gen/no-such-file.bmp -savetiles t.bin
    table_case kestrow-cli image-is-folder kestrow ../in/gen -savetiles t.bin
    table_case kestrow-cli savetiles-missing-value kestrow "$G" -savetiles
    table_case kestrow-cli savetiles-bad-format kestrow "$G" -savetiles t.bin lz4
    table_case kestrow-cli savetiles-empty-format kestrow "$G" -savetiles t.bin ""
    table_case kestrow-cli savetiles-format-eats-image kestrow -savetiles t.bin "$G"
    table_case kestrow-cli savetiles-path-looks-like-option kestrow "$G" -savetiles -x
    table_case kestrow-cli savetiles-upper-case-word kestrow "$G" -savetiles t.zx7 ZX7 -savetiles t.bin RAW
    table_case kestrow-cli savetiles-alias-bin kestrow "$G" -savetiles t.bin bin
    table_case kestrow-cli savetiles-repeated-last-wins kestrow "$G" -savetiles first.bin -savetiles second.zx7 zx7
    table_case kestrow-cli savetiles-no-such-folder kestrow "$G" -savetiles no-such-folder/t.bin -savetilemap m.bin
    table_case kestrow-cli savetiles-to-folder kestrow "$G" -savetiles . -savepalette p.bin
    table_case kestrow-cli savetilemap-missing-value kestrow "$G" -savetilemap
    table_case kestrow-cli savetilemap-bad-format kestrow "$G" -savetilemap m.bin bogus
    table_case kestrow-cli savetilemap-refused-formats kestrow "$G" -savetilemap a.bin psgaiden -savetiles t.stm stm -savepalette p.bin
    table_case kestrow-cli savepalette-missing-value kestrow "$G" -savepalette
    table_case kestrow-cli savepalette-cl123 kestrow "$G" -savepalette p.bin cl123
    table_case kestrow-cli savepalette-bad-format kestrow "$G" -savepalette p.bin bogus
    table_case kestrow-cli palettetext-missing-value kestrow "$G" -palettetext
    table_case kestrow-cli palettetext-bad kestrow "$G" -palettetext hex
    table_case kestrow-cli palettetext-upper-case kestrow "$G" -palettetext CL123
    table_case kestrow-cli palettetext-repeated kestrow "$G" -palettetext sms -palettetext gg
    table_case kestrow-cli tileoffset-missing-value kestrow "$G" -tileoffset
    table_case kestrow-cli tileoffset-trailing-letters kestrow "$G" -tileoffset 12abc -savetilemap m.bin
    table_case kestrow-cli tileoffset-space-plus kestrow "$G" -tileoffset " +5" -savetilemap m.bin
    table_case kestrow-cli tileoffset-empty kestrow "$G" -tileoffset "" -savetilemap m.bin
    table_case kestrow-cli tileoffset-too-big kestrow "$G" -tileoffset 2147483648 -savetilemap m.bin
    table_case kestrow-cli tileoffset-int-max kestrow "$G" -tileoffset 2147483647 -savetilemap m.bin
    table_case kestrow-cli tileoffset-int-min kestrow "$G" -tileoffset -2147483648 -savetilemap m.bin
    table_case kestrow-cli tileoffset-hex kestrow "$G" -tileoffset 0x10 -savetilemap m.bin
    table_case kestrow-cli tileoffset-trailing-space kestrow "$G" -tileoffset "5 " -savetilemap m.bin
    table_case kestrow-cli tileoffset-largest-fit kestrow "$G" -tileoffset 480 -savetilemap m.bin
    table_case kestrow-cli tileoffset-first-misfit kestrow "$G" -tileoffset 481 -savetilemap m.bin
    table_case kestrow-cli error-after-good-options kestrow "$G" -savetiles t.bin -savetilemap m.bin bogus
    table_case kestrow-cli positive-flags kestrow "$G" -removedupes -mirror -noremovedupes -removedupes -nomirror -mirror -savetiles t.bin
    table_case kestrow-cli stdout-full @full kestrow "$G" -palettetext sms
    table_case kestrow-cli stdout-full-help @full kestrow -help
    table_case kestrow-cli merged-streams @merged kestrow "$G" -savetiles t.stm stm -savetiles t.bin -savetilemap m.x psgaiden -palettetext gg
    table_case kestrow-cli merged-load-error @merged kestrow ../in/gen/png-truncated.png -palettetext gg
    table_case kestrow-cli savetiles-empty-path kestrow "$G" -savetiles "" -savetilemap m.bin
    table_case kestrow-cli option-double-dash kestrow "$G" --savetiles t.bin
    table_case kestrow-cli option-misspelt kestrow "$G" -tileofset 8
    # Saves over the source image, on a copy of it (the generated images serve every case).
    step cp "$G" title.bmp
    step ln -s title.bmp link.bmp
    table_case kestrow-cli save-over-source kestrow title.bmp -savetiles title.bmp \
        -savetilemap ./title.bmp -savepalette link.bmp -palettetext sms
}

# For each picture that loads, the eight conversions. The rotation number is the picture's place
# among all the inputs, so that which formats a picture meets does not hang on which others load.
loaded_cases_kestrow() {
    local image r=0 o
    passing kestrow 0-alone
    for image in "${images[@]}"; do
        r=$((r + 1))
        [ -n "${passed[$image]:-}" ] || continue
        for o in "${!option_sets[@]}"; do
            matrix_case "kestrow/$image/$((o + 1))-${option_names[$o]}" "../in/$image" "$r" "$o"
            # The generated pictures are drawn for these paths: a second rotation on them.
            if [[ $image == gen/* ]]; then
                matrix_case "kestrow/$image/$((o + 1))-${option_names[$o]}-b" "../in/$image" \
                    "$((r + 4))" "$o"
            fi
        done
    done
}

# ---------------------------------------------------------------------------------------------
# kestrow-inspect

sizes_sets=(
    "-noremovedupes"
    "-nomirror"
    "-sprite8x16"
    "-spritepalette -infrontofsprites"
    "-tileoffset 256"
    "-tileoffset 600"
    "-sprite8x16 -nomirror -noremovedupes -tileoffset 1"
)
check_sets=(
    "--console gg"
    "-sprite8x16 -tileoffset 255"
    "--max-tiles 16 --werror"
    "-spritepalette --tilemap-format stm"
    "-tileoffset 64 -noremovedupes --console gg"
    "-nomirror --tilemap-format=zx7 --max-tiles=100"
    "-tileoffset -1 --werror"
    "-sprite8x16 -spritepalette -infrontofsprites --console=gg"
)

icli() { # icli <name> [@full|@merged] <arguments after kestrow-inspect>...
    program_case inspect-cli kestrow-inspect "$@"
}

cases_kestrow_inspect() {
    local image
    for image in "${images[@]}"; do
        step kestrow-inspect sizes "../in/$image"
        emit "sizes/$image/0-default"
        step kestrow-inspect check "../in/$image"
        emit "check/$image/0-default"
    done

    # Bad and odd command lines, on fixtures written once by kestrow into scratch/in/fix.
    steps=("@cwd in/fix")
    step kestrow ../gen/bmp4-16col-mirrors-128x64.bmp -savetiles tiles.bin -savetilemap tilemap.bin \
        -savepalette palette.bin
    step kestrow ../gen/bmp4-16col-mirrors-128x64.bmp -savetiles tiles.zx7 zx7 \
        -savetilemap tilemap.stmcompr stm -savepalette palette-gg.bin gg -tileoffset 100
    step kestrow ../gen/bmp4-sprites-32x48.bmp -sprite8x16 -savetiles sprites.psgcompr psgaiden \
        -savetilemap sprites.aPLib aplib
    step kestrow ../gen/bmp1-2col-mirrors-64x40.bmp -savetiles two.1bpp 1bpp -savetiles two.2bpp 2bpp
    emit inspect-cli/00-fixtures
    local F=../in/fix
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
    icli render-map-past-the-tiles render --tiles $F/two.2bpp --tilemap $F/tilemap.bin --width 16 \
        -o o.png
    icli render-output-picture-name render --tiles $F/tiles.bin -o o.bmp
    icli render-palette-gg-of-sms-bytes render --tiles $F/tiles.bin --palette $F/palette.bin \
        --palette-format gg -o o.png
    icli sizes-misspelt-option sizes "$G" --tileoffset 3
    # An output over an input, on a copy of the fixture (the fixtures serve every case).
    step cp $F/tiles.bin t.bin
    icli render-output-is-tile-file render --tiles t.bin -o t.bin
    icli check-no-image check
    icli check-two-images check "$G" "$G2"
    icli check-missing-image check ../in/gen/no-such-file.png
    icli check-broken-image check ../in/gen/png-truncated.png
    icli check-unknown-option check "$G" --bogus
    icli check-kestrow-only-option check "$G" -emit16colours
    icli check-console-bad check "$G" --console nes
    icli check-console-upper-case check "$G" --console GG
    icli check-console-missing-value check "$G" --console
    icli check-max-tiles-zero check "$G" --max-tiles 0
    icli check-max-tiles-513 check "$G" --max-tiles 513
    icli check-max-tiles-letters check "$G" --max-tiles 4x
    icli check-max-tiles-empty check "$G" --max-tiles=
    icli check-max-tiles-reached check "$G" --max-tiles 32 -tileoffset 1
    icli check-werror-with-value check "$G" --werror=yes
    icli check-werror-on-warning check ../in/gen/bmp4-1x1.bmp --werror
    icli check-tilemap-format-psgaiden check "$G" --tilemap-format psgaiden
    icli check-tilemap-format-bad check "$G" --tilemap-format lz4
    icli check-stm-too-wide check ../in/gen/bmp4-wide257-2056x16.bmp --tilemap-format STM
    icli check-tileoffset-letters check "$G" -tileoffset 12abc
    icli check-tileoffset-missing check "$G" -tileoffset
    icli check-double-dash-option check "$G" --nomirror
    icli check-dash-dash-image check -nomirror -- -no-such.bmp
    icli check-options-before-image check --console gg -sprite8x16 "$G"
    icli check-same-colour-sms check ../in/gen/bmp4-samecolour-32x16.bmp
    icli check-same-colour-gg check ../in/gen/bmp4-samecolour-32x16.bmp --console gg
    icli check-too-many-tiles check ../in/gen/bmp4-768tiles-256x192.bmp -tileoffset 3
    icli check-stdout-full @full check ../in/gen/bmp4-1x1.bmp
    icli check-merged-streams @merged check ../in/gen/bmp8-pal256-idx40-32x32.bmp --werror
    # Indexed renders for the paint program, and kestrow reading one back.
    icli render-indexed render --tiles $F/tiles.bin --tilemap $F/tilemap.bin --width 16 \
        --palette $F/palette.bin --indexed -o o.png
    icli render-indexed-greys render --tiles $F/tiles.bin --indexed -o o.png
    icli render-indexed-gg render --tiles $F/tiles.zx7 --tilemap $F/tilemap.stmcompr --tile-offset 100 \
        --palette $F/palette-gg.bin --palette-format gg --indexed -o o.png
    icli render-indexed-short-palette render --tiles $F/tiles.bin --palette ../in/gen/palette-3bytes.bin \
        --indexed -o o.png
    icli render-indexed-transparent-sprites render --tiles $F/sprites.psgcompr --tilemap $F/sprites.aPLib \
        --width 4 --sprite8x16 --indexed --transparent -o o.png
    step @stdout pal32.bin cat $F/palette.bin $F/palette.bin
    icli render-indexed-32-colours render --tiles $F/tiles.bin --palette pal32.bin --indexed --transparent \
        -o o.png
    icli render-transparent-truecolour render --tiles $F/tiles.bin --palette $F/palette.bin --transparent \
        -o o.png
    icli render-indexed-with-value render --tiles $F/tiles.bin --indexed=yes -o o.png
    icli render-transparent-with-value render --tiles $F/tiles.bin --transparent=no -o o.png
    icli render-indexed-as-bmp render --tiles $F/tiles.bin --indexed -o o.bmp
    step kestrow-inspect render --tiles $F/tiles.bin --tilemap $F/tilemap.bin --width 16 \
        --palette $F/palette.bin --indexed -o o.png
    table_case inspect-cli render-indexed-read-back kestrow o.png -savetiles t.bin -savetilemap m.bin \
        -savepalette p.bin
}

# For each picture that kestrow loads, sizes and check with two rotating option sets each.
loaded_cases_kestrow_inspect() {
    local image path r=0 s
    local -a opts
    passing kestrow 0-alone
    for image in "${images[@]}"; do
        r=$((r + 1))
        [ -n "${passed[$image]:-}" ] || continue
        path=../in/$image
        for s in $((r % 7)) $(((r + 3) % 7)); do
            read -r -a opts <<<"${sizes_sets[$s]}"
            step kestrow-inspect sizes "$path" "${opts[@]}"
            emit "sizes/$image/$((s + 1))"
        done
        # Options after the picture on even rotations, before it on odd ones.
        for s in $((r % 8)) $(((r + 3) % 8)); do
            read -r -a opts <<<"${check_sets[$s]}"
            if ((r % 2 == 0)); then
                step kestrow-inspect check "$path" "${opts[@]}"
            else
                step kestrow-inspect check "${opts[@]}" "$path"
            fi
            emit "check/$image/$((s + 1))"
        done
    done
}

# ---------------------------------------------------------------------------------------------
# kestrow-bank

# 1bpp and 2bpp come once: few groups have four colours or fewer.
bank_tile_formats=(uncompressed zx7 aplib psgaiden stc0 stc4 uncompressed zx7 aplib psgaiden stc0
    stc4 1bpp 2bpp)
bank_tile_extensions=(bin zx7 aPLib psgcompr stc0compr stc4compr bin zx7 aPLib psgcompr stc0compr
    stc4compr 1bpp 2bpp)
bank_map_formats=(uncompressed zx7 aplib stm)
bank_map_extensions=(bin zx7 aPLib stmcompr)
# "@base": the first picture's tiles, converted by kestrow, are the base tiles of the others.
bank_option_names=(default nomirror noremovedupes sprite8x16 attributes base offset256
    base-sprite8x16)
bank_option_sets=(
    ""
    "-nomirror"
    "-noremovedupes"
    "-sprite8x16"
    "-spritepalette -infrontofsprites -tileoffset 64"
    "@base"
    "-tileoffset 256 -nomirror"
    "@base -sprite8x16 -tileoffset 2"
)
# Cells per row of every picture that banks alone, for drawing its tilemap.
declare -A bank_cells=()

# One banking of the given pictures in formats picked by the rotation, then renders: the tile
# sheet, and each picture's tilemap with the palette. Base tiles are drawn with the new tiles by
# joining the two raw files, as video memory holds them, so their maps are drawn only when the
# bank's tiles are raw (always on even rotations).
bank_case() { # bank_case <id> <rotation> <option set index> <picture path>...
    local id=$1 r=$2 o=$3
    shift 3
    local -a pictures=("$@") opts outputs=() tformat=() mformat=() bsprite=() rsprite=()
    local -a rpalette=() roffset=() width=() joined=()
    local base=0 k picture name map
    read -r -a opts <<<"${bank_option_sets[$o]}"
    if [ "${opts[0]:-}" = @base ]; then
        base=1
        opts=("${opts[@]:1}")
    fi
    for k in "${!opts[@]}"; do
        if [ "${opts[$k]}" = -sprite8x16 ]; then
            bsprite=(-sprite8x16)
            rsprite=(--sprite8x16)
        elif [ "${opts[$k]}" = -tileoffset ]; then
            roffset=(--tile-offset "${opts[$((k + 1))]}")
        fi
    done
    local t=$(((r + o) % 14)) m=$(((2 * r + o) % 4)) plain=$((r % 2))
    if ((base && !plain)); then
        t=0
    fi
    local tword=${bank_tile_formats[$t]} mword=${bank_map_formats[$m]}
    # Even rotations name the files by their extensions, odd ones plainly with format options.
    local tiles=tiles.${bank_tile_extensions[$t]} pattern="{name}-map.${bank_map_extensions[$m]}"
    if ((plain)); then
        tiles=tiles.dat pattern='{name}.map'
        tformat=(--tiles-format "$tword")
        mformat=(--tilemap-format "$mword")
    fi

    if ((base)); then
        local bword=${bank_tile_formats[$((r % 6))]}
        local bfile=base.${bank_tile_extensions[$((r % 6))]}
        local -a bformat=()
        if ((plain)); then
            bfile=base.dat
            bformat=(--base-tiles-format "$bword")
        fi
        step kestrow "${pictures[0]}" ${bsprite[@]+"${bsprite[@]}"} -savetiles base.bin
        if [ "$bfile" != base.bin ]; then
            step kestrow "${pictures[0]}" ${bsprite[@]+"${bsprite[@]}"} -savetiles "$bfile" "$bword"
        fi
        outputs+=(--base-tiles "$bfile" ${bformat[@]+"${bformat[@]}"})
        pictures=("${pictures[@]:1}")
    fi
    outputs+=(--tiles "$tiles" ${tformat[@]+"${tformat[@]}"})
    local maps=$((r % 3 != 2)) palette=$((r % 5 != 4))
    if ((maps)); then
        outputs+=(--tilemaps "$pattern" ${mformat[@]+"${mformat[@]}"})
    fi
    if ((palette)); then
        outputs+=(--palette palette.bin)
        rpalette=(--palette palette.bin)
        if (((r + o) % 2 == 1)); then
            outputs+=(--palette-format gg)
            rpalette+=(--palette-format gg)
        fi
    fi
    # Every output option takes a value; some rotations give them as --option=VALUE.
    if ((r % 4 == 3)); then
        for ((k = 0; k < ${#outputs[@]}; k += 2)); do
            joined+=("${outputs[$k]}=${outputs[$((k + 1))]}")
        done
        outputs=("${joined[@]}")
    fi
    # The options stand after the pictures, before them, between them, or first of all.
    case $((r % 4)) in
    0) step kestrow-bank "${pictures[@]}" "${outputs[@]}" ${opts[@]+"${opts[@]}"} ;;
    1) step kestrow-bank ${opts[@]+"${opts[@]}"} "${outputs[@]}" "${pictures[@]}" ;;
    2) step kestrow-bank "${pictures[0]}" ${opts[@]+"${opts[@]}"} "${pictures[@]:1}" "${outputs[@]}" ;;
    3) step kestrow-bank "${outputs[@]}" "${pictures[@]}" ${opts[@]+"${opts[@]}"} ;;
    esac

    step @ifexists "$tiles" kestrow-inspect render --tiles "$tiles" ${tformat[@]+"${tformat[@]}"} \
        ${rsprite[@]+"${rsprite[@]}"} -o sheet.png
    local source=$tiles
    local -a sformat=(${tformat[@]+"${tformat[@]}"})
    if ((base)); then
        if [ "$tword" = uncompressed ]; then
            step @ifexists "$tiles" @stdout vram.bin cat base.bin "$tiles"
            source=vram.bin
            sformat=()
        else
            maps=0
        fi
    fi
    if ((maps)); then
        for picture in "${pictures[@]}"; do
            name=${picture##*/}
            name=${name%.*}
            map=${pattern//\{name\}/$name}
            width=(--width "${bank_cells[${picture#../in/}]}")
            # STM stores its width; it is also given (and must agree) on rotations 0 mod 4.
            if [ "$mword" = stm ] && ((r % 4 != 0)); then
                width=()
            fi
            step @ifexists "$map" kestrow-inspect render --tiles "$source" \
                ${sformat[@]+"${sformat[@]}"} --tilemap "$map" ${mformat[@]+"${mformat[@]}"} \
                ${width[@]+"${width[@]}"} ${rpalette[@]+"${rpalette[@]}"} \
                ${roffset[@]+"${roffset[@]}"} ${rsprite[@]+"${rsprite[@]}"} -o "$name-map.png"
        done
    fi
    emit "$id"
}

cases_kestrow_bank() {
    local image name
    for image in "${images[@]}"; do
        step kestrow-bank "../in/$image" --tiles tiles.bin --tilemaps tilemap.bin \
            --palette palette.gg --palette-format gg
        emit "bank/$image/0-alone"
    done

    # The screens of samples/bank: the runs the documentation shows, and their limits.
    local S=../in/samples/bank
    step kestrow-bank $S/title.bmp $S/room1.bmp $S/room2.bmp --tiles screens.psgcompr \
        --tilemaps '{name}.stmcompr' --palette screens.pal
    step kestrow-inspect render --tiles screens.psgcompr -o sheet.png
    for name in title room1 room2; do
        step kestrow-inspect render --tiles screens.psgcompr --tilemap "$name.stmcompr" \
            --palette screens.pal -o "$name.png"
    done
    emit bank-extra/screens
    # A room drawn back as an indexed PNG, which kestrow numbers in its own order: refused, then
    # renumbered by --remap to the files of the room's own BMP.
    step kestrow-bank $S/title.bmp $S/room1.bmp --tiles t.bin --tilemaps '{name}.bin' --palette p.pal
    step kestrow-inspect render --tiles t.bin --tilemap room1.bin --width 32 --palette p.pal \
        --indexed -o painted.png
    step kestrow-bank $S/title.bmp painted.png --tiles t2.bin --tilemaps '{name}.bin'
    step kestrow-bank $S/title.bmp painted.png --tiles t2.bin --tilemaps '{name}.bin' \
        --palette p2.pal --remap
    step kestrow-bank painted.png $S/title.bmp --tiles t3.bin --remap
    emit bank-extra/remap-painted-room
    step kestrow $S/font.bmp -savetiles font.bin
    step kestrow-bank $S/title.bmp $S/room1.bmp $S/room2.bmp --base-tiles font.bin \
        --tiles screens.bin --tilemaps '{name}.bin' --palette screens.pal
    step @stdout vram.bin cat font.bin screens.bin
    for name in title room1 room2; do
        step kestrow-inspect render --tiles vram.bin --tilemap "$name.bin" --width 32 \
            --palette screens.pal -o "$name.png"
    done
    emit bank-extra/screens-font-base
    step kestrow $S/font.bmp -savetiles font.psgcompr psgaiden
    step kestrow $S/font.bmp -savetiles font.bin
    step kestrow-bank -tileoffset 256 $S/title.bmp $S/room1.bmp $S/room2.bmp \
        --base-tiles font.psgcompr --tiles screens.bin --tilemaps '{name}.zx7' \
        --palette screens.gg --palette-format gg
    step @stdout vram.bin cat font.bin screens.bin
    step kestrow-inspect render --tiles vram.bin --tilemap room2.zx7 --width 32 --tile-offset 256 \
        --palette screens.gg --palette-format gg -o room2.png
    emit bank-extra/screens-font-base-offset256
    step kestrow $S/font.bmp -sprite8x16 -savetiles font.bin
    step kestrow-bank $S/room1.bmp $S/room2.bmp -sprite8x16 -nomirror --base-tiles font.bin \
        --tiles screens.bin --tilemaps '{name}.aPLib' --palette screens.pal
    step @stdout vram.bin cat font.bin screens.bin
    step kestrow-inspect render --tiles vram.bin --tilemap room1.aPLib --width 32 --sprite8x16 \
        --palette screens.pal -o room1.png
    emit bank-extra/screens-font-base-sprite8x16
    step kestrow-bank $S/font.bmp $S/title.bmp $S/room1.bmp $S/room2.bmp --tiles all.stc4compr \
        --tilemaps '{name}.stmcompr' -spritepalette -infrontofsprites
    step kestrow-inspect render --tiles all.stc4compr --tilemap title.stmcompr -o title.png
    emit bank-extra/font-first
    # With one picture the files are kestrow's, byte for byte.
    step kestrow $S/title.bmp -nomirror -savetiles kestrow.zx7 zx7 \
        -savetilemap kestrow.stmcompr stm -savepalette kestrow.pal gg
    step kestrow-bank $S/title.bmp -nomirror --tiles bank.zx7 --tilemaps bank.stmcompr \
        --palette bank.pal --palette-format gg
    emit bank-extra/one-picture-as-kestrow
    step kestrow-bank $S/title.bmp $S/room1.bmp $S/room2.bmp -noremovedupes --tiles t.bin \
        --tilemaps '{name}.bin'
    step kestrow-bank $S/title.bmp $S/room1.bmp $S/room2.bmp -noremovedupes --tiles t.bin
    emit bank-extra/more-than-512-tiles
    step kestrow-bank $S/title.bmp $S/room1.bmp $S/room2.bmp -tileoffset 437 --tiles t.bin \
        --tilemaps '{name}.bin'
    step kestrow-bank $S/title.bmp $S/room1.bmp $S/room2.bmp -tileoffset 436 --tiles t.bin \
        --tilemaps '{name}.bin'
    emit bank-extra/largest-offset

    # Bad and odd command lines, on fixtures written once into scratch/in/fix-bank.
    steps=("@cwd in/fix-bank")
    step kestrow ../gen/bmp4-16col-mirrors-128x64.bmp -savetiles base.bin
    step kestrow ../gen/bmp4-16col-mirrors-128x64.bmp -savetiles base-zx7.dat zx7
    step kestrow ../gen/bmp4-1x1.bmp -savetiles odd.bin
    emit bank-cli/00-fixtures
    local F=../in/fix-bank S2=../in/gen/bmp4-sprites-32x48.bmp D=../in/gen/bmp4-4col-100x50.bmp
    bcli() { # bcli <name> [@full|@merged] <arguments after kestrow-bank>...
        program_case bank-cli kestrow-bank "$@"
    }
    bcli no-arguments
    bcli help --help
    bcli help-h -h
    bcli version --version
    bcli help-after-bad-option "$G" --bogus --help
    bcli no-images --tiles t.bin
    bcli no-tiles-option "$G"
    bcli empty-image-argument "" --tiles t.bin
    bcli unknown-long-option "$G" --tiles t.bin --bogus
    bcli unknown-single-dash "$G" --tiles t.bin -bogus
    bcli tiles-missing-value "$G" --tiles
    bcli tiles-equals-empty "$G" --tiles=
    bcli tiles-unknown-extension "$G" --tiles t.dat
    bcli tiles-format-bad "$G" --tiles t.bin --tiles-format lz4
    bcli tiles-format-stm "$G" --tiles t.bin --tiles-format stm
    bcli tiles-format-upper-case "$G" --tiles t.dat --tiles-format ZX7
    bcli tiles-extension-upper-case "$G" --tiles t.PSGCOMPR
    bcli tiles-1bpp-too-many-colours "$G" --tiles t.1bpp --palette p.bin
    bcli tilemap-format-psgaiden "$G" --tiles t.bin --tilemaps m.bin --tilemap-format psgaiden
    bcli tilemap-format-without-tilemaps "$G" --tiles t.bin --tilemap-format zx7
    bcli tilemaps-unknown-extension "$G" --tiles t.bin --tilemaps '{name}.map'
    bcli tilemaps-one-file-two-images "$G" "$S2" --tiles t.bin --tilemaps m.bin
    bcli tilemaps-same-name "$G" "$G" --tiles t.bin --tilemaps '{name}.bin'
    bcli same-image-twice "$G" "$G" --tiles t.bin
    bcli tilemaps-name-twice "$G" "$S2" --tiles t.bin --tilemaps '{name}-{name}.bin'
    bcli tilemaps-no-such-folder "$G" --tiles t.bin --tilemaps 'maps/{name}.bin'
    bcli tilemap-over-tiles "$G" --tiles bmp4-16col-mirrors-128x64.bin --tilemaps '{name}.bin'
    bcli output-named-twice "$G" --tiles x.bin --palette x.bin
    step cp "$G" picture.bmp
    bcli output-over-image picture.bmp --tiles picture.bmp --tiles-format uncompressed
    step cp $F/base.bin b.bin
    bcli output-over-base-tiles "$G" --base-tiles b.bin --tiles b.bin
    bcli tiles-no-such-folder "$G" --tiles no-such-folder/t.bin --palette p.bin
    bcli tiles-is-folder "$G" --tiles . --tiles-format uncompressed --palette p.bin
    bcli palette-format-bad "$G" --tiles t.bin --palette p.bin --palette-format cl123
    bcli palette-format-without-palette "$G" --tiles t.bin --palette-format gg
    bcli palettes-differ "$G" "$D" --tiles t.bin
    bcli palettes-differ-third "$G" "$S2" "$D" --tiles t.bin --tilemaps '{name}.bin'
    bcli missing-image "$G" ../in/gen/no-such-file.bmp --tiles t.bin
    bcli image-is-folder ../in/gen --tiles t.bin
    bcli broken-image "$G" ../in/gen/png-truncated.png --tiles t.bin
    bcli more-than-512-tiles ../in/gen/bmp4-768tiles-256x192.bmp --tiles t.bin --tilemaps m.bin
    bcli more-than-512-tiles-no-maps ../in/gen/bmp4-768tiles-256x192.bmp --tiles t.bin
    bcli stm-too-wide ../in/gen/bmp4-wide257-2056x16.bmp --tiles t.bin --tilemaps m.stmcompr
    bcli tileoffset-past-511 "$G" "$S2" --tiles t.bin --tilemaps '{name}.bin' -tileoffset 480
    bcli tileoffset-negative "$G" --tiles t.bin --tilemaps m.bin -tileoffset -1
    bcli tileoffset-letters "$G" --tiles t.bin -tileoffset 12abc
    bcli tileoffset-missing-value "$G" --tiles t.bin -tileoffset
    bcli tileoffset-double-dash "$G" --tiles t.bin --tileoffset 5
    bcli base-missing-file "$G" --tiles t.bin --base-tiles ../in/gen/no-such-file.bin
    bcli base-unknown-extension "$G" --tiles t.bin --base-tiles ../in/gen/pal-unknown.txt
    bcli base-format-given "$G" --tiles t.bin --tilemaps m.bin --base-tiles $F/base-zx7.dat \
        --base-tiles-format zx7
    bcli base-format-wrong "$G" --tiles t.bin --base-tiles $F/base.bin --base-tiles-format zx7
    bcli base-garbage-as-aplib "$G" --tiles t.bin --base-tiles ../in/gen/garbage.bin \
        --base-tiles-format aplib
    bcli base-short "$G" --tiles t.bin --base-tiles ../in/gen/tiles-63bytes.bin
    bcli base-empty "$G" --tiles t.bin --tilemaps m.bin --base-tiles ../in/gen/empty.bin
    bcli base-odd-with-sprite8x16 "$S2" -sprite8x16 --tiles t.bin --base-tiles $F/odd.bin
    bcli base-format-without-base "$G" --tiles t.bin --base-tiles-format zx7
    bcli base-holds-every-tile "$G" --base-tiles $F/base.bin --tiles t.zx7 --tilemaps m.bin
    bcli base-past-511 "$G" --base-tiles $F/base.bin --tiles t.bin --tilemaps m.bin \
        -tileoffset 481
    bcli equals-forms "$G" --tiles=t.bin --tilemaps='{name}.bin' --palette=p.bin --palette-format=gg
    bcli repeated-last-wins "$G" --tiles a.bin --tiles b.bin --palette p.bin --palette-format gg \
        --palette-format sms
    bcli options-between-images "$G" -nomirror "$S2" --tiles t.bin -sprite8x16 -noremovedupes
    bcli positive-flags "$G" -removedupes -mirror -noremovedupes -removedupes --tiles t.bin
    bcli dash-dash "$G" --tiles t.bin -- "$S2"
    bcli stdout-full @full "$G" --tiles t.bin
    bcli merged-streams @merged "$G" "$S2" "$D" --tiles t.bin
    bcli remap-one-image "$G" --tiles t.bin --tilemaps m.bin --remap
    bcli remap-fewer-colours "$G" "$D" --tiles t.bin --remap
    bcli remap-with-value "$G" --tiles t.bin --remap=yes
    unset -f bcli
}

# The pictures that bank alone, grouped by the palette file each wrote (the same colours give
# the same file): each group banked in pairs and threes, and whole when it has four pictures or
# more; then pictures of differing palettes banked together. The rotation is the first picture's
# place among all the inputs.
loaded_cases_kestrow_bank() {
    local -A key=() members=() rotation=()
    local -a keys=() keyed=() group window
    local line picture rest image r=0 k n i j o
    bank_cells=()
    while IFS= read -r line; do
        picture=${line%%/0-alone.txt:*}
        picture=${picture#"$OUT/runs/bank/"}
        rest=${line#*/0-alone.txt:}
        if [[ $rest =~ ^file\ palette\.gg,\ [0-9]+\ bytes,\ sha256\ ([0-9a-f]+)$ ]]; then
            key[$picture]=${BASH_REMATCH[1]}
        elif [[ $rest =~ ^\|\ \'.*\':\ ([0-9]+)x[0-9]+, ]]; then
            bank_cells[$picture]=$(((BASH_REMATCH[1] + 7) / 8))
        fi
    done < <(grep -r --include=0-alone.txt -e '^file palette\.gg, ' \
        -e "^| '.*': [0-9]*x[0-9]*, " "$OUT/runs/bank" 2>/dev/null || true)
    for image in "${images[@]}"; do
        r=$((r + 1))
        if [ -z "${key[$image]:-}" ] || [ -z "${bank_cells[$image]:-}" ]; then
            continue
        fi
        rotation[$image]=$r
        keyed+=("$image")
        [ -n "${members[${key[$image]}]:-}" ] || keys+=("${key[$image]}")
        members[${key[$image]}]+=$image$'\t'
    done

    for k in ${keys[@]+"${keys[@]}"}; do
        IFS=$'\t' read -r -a group <<<"${members[$k]}"
        n=${#group[@]}
        [ "$n" -ge 2 ] || continue
        for ((i = 0; i + 1 < n; i += 2)); do
            window=("${group[@]:i:3}")
            r=${rotation[${window[0]}]}
            o=$((r % 8))
            bank_case "bank/${window[0]}/1-${bank_option_names[$o]}" "$r" "$o" \
                "${window[@]/#/../in/}"
            o=$(((r + 3) % 8))
            bank_case "bank/${window[0]}/2-${bank_option_names[$o]}" "$((r + 1))" "$o" \
                "${window[@]/#/../in/}"
        done
        if [ "$n" -ge 4 ]; then
            r=${rotation[${group[0]}]}
            o=$(((r + 5) % 8))
            bank_case "bank/${group[0]}/3-all-${bank_option_names[$o]}" "$r" "$o" \
                "${group[@]/#/../in/}"
        fi
    done

    # Every eighth picture with the next one of another palette: alone on even turns, after
    # itself on odd ones, so that the refusal comes at the third picture.
    for ((i = 0; i < ${#keyed[@]}; i += 8)); do
        for ((j = i + 1; j < ${#keyed[@]}; j++)); do
            [ "${key[${keyed[$j]}]}" = "${key[${keyed[$i]}]}" ] || break
        done
        [ "$j" -lt ${#keyed[@]} ] || continue
        window=("../in/${keyed[$i]}")
        if ((i / 8 % 2 == 1)); then
            window+=("../in/${keyed[$i]}")
        fi
        step kestrow-bank "${window[@]}" "../in/${keyed[$j]}" --tiles tiles.bin --palette palette.bin
        emit "bank/${keyed[$i]}/9-palettes-differ"
    done
}

# ---------------------------------------------------------------------------------------------
# kestrow-prepare

prepare_option_names=(gg colours4-ordered diffusion-preview gg-colours8-diffusion palette-file
    transparent-none colours1 transparent-black-gg palette-file-gg-diffusion)
# "@palette": one of the palette files below, picked by the rotation.
prepare_option_sets=(
    "--console gg"
    "--colours 4 --dither ordered"
    "--dither diffusion --preview preview.png"
    "--console gg --colours 8 --dither diffusion --preview preview.png"
    "@palette"
    "--transparent none --colours 15 --dither ordered"
    "--colours 1"
    "--transparent #000000 --console gg --preview preview.png"
    "@palette --dither diffusion --console gg"
)
prepare_palettes=(
    "pal-jasc-16.pal"
    "pal-gimp-8.gpl"
    "pal-act-8.act"
    "pal-hex-4.hex"
    "pal-sms-16.bin --palette-format sms"
    "pal-gg-8.bin --palette-format gg"
)

# One preparation, then kestrow's reading of the BMP it wrote, with the palette as text in the
# console's colours.
prepare_case() { # prepare_case <id> <picture path> <rotation> <option set index>
    local id=$1 path=$2 r=$3 s=$4 console=sms
    local -a opts palette
    read -r -a opts <<<"${prepare_option_sets[$s]}"
    if [ "${opts[0]}" = @palette ]; then
        read -r -a palette <<<"${prepare_palettes[$((r % 6))]}"
        opts=(--palette "../in/gen/${palette[0]}" "${palette[@]:1}" "${opts[@]:1}")
    fi
    if [[ " ${opts[*]} " == *" --console gg "* ]]; then
        console=gg
    fi
    # The picture first on even rotations, last on odd ones.
    if ((r % 2 == 0)); then
        step kestrow-prepare "$path" -o out.bmp "${opts[@]}"
    else
        step kestrow-prepare "${opts[@]}" --output out.bmp "$path"
    fi
    step @ifexists out.bmp kestrow out.bmp -palettetext "$console"
    emit "$id"
}

cases_kestrow_sprites() {
    local image
    for image in "${images[@]}"; do
        step kestrow-sprites "../in/$image" --frame 8x8 --tiles t.bin --metasprites m.bin \
            --preview p.png
        emit "sprites/$image/0-cells"
    done

    # Bad and odd command lines.
    local B=../in/samples/demo.bmp
    scli() { # scli <name> <arguments after kestrow-sprites>...
        table_case sprites-cli "$1" kestrow-sprites "${@:2}"
    }
    scli no-arguments
    scli help --help
    scli version --version
    scli no-frames "$B"
    scli frame-and-json "$B" --frame 8x8 --frames-json f.json
    scli frame-bad "$B" --frame 8
    scli frame-not-whole "$B" --frame 24x24
    scli origin-bad "$B" --frame 8x8 --origin 1
    scli origin-too-far "$B" --frame 8x8 --origin 200,0
    scli layout-bad "$B" --frame 8x8 --layout tight
    scli first-tile-256 "$B" --frame 8x8 --first-tile 256
    scli first-tile-odd-8x16 "$B" --frame 8x16 -sprite8x16 --first-tile 3
    scli first-tile-overflow "$B" --frame 8x8 --first-tile 250
    scli tiles-format-without-tiles "$B" --frame 8x8 --tiles-format zx7
    scli tiles-format-stm "$B" --frame 8x8 --tiles t.bin --tiles-format stm
    scli metasprites-unknown-form "$B" --frame 8x8 --metasprites m.txt
    scli name-not-identifier "$B" --frame 8x8 --metasprites m.c --name 9lives
    scli json-missing "$B" --frames-json no-such-file.json
    scli output-is-input "$B" --frame 8x8 --tiles "$B" --tiles-format raw
    scli output-no-such-folder "$B" --frame 8x8 --preview no-such-folder/p.png
    scli kestrow-option "$B" --frame 8x8 -nomirror
    unset -f scli
}

# For each picture it cuts, two option sets picked by the picture's place among the inputs.
loaded_cases_kestrow_sprites() {
    local image r=0 s
    passing sprites 0-cells
    local -a sets=(
        "1-grid-c --layout grid --metasprites m.c --tiles t.zx7"
        "2-8x16-mirrored-asm -sprite8x16 --mirror-frames --metasprites m.inc --tiles t.psgcompr"
        "3-mirrored-first-tile --mirror-frames --first-tile 64 --metasprites m.bin --tiles t.aPLib"
        "4-8x16-grid-palette -sprite8x16 --layout grid --palette p.bin --palette-format gg"
    )
    for image in "${images[@]}"; do
        [ -n "${passed[$image]:-}" ] || continue
        for s in 0 1; do
            local set=${sets[$(((r + s) % ${#sets[@]}))]}
            local name=${set%% *}
            # shellcheck disable=SC2086
            step kestrow-sprites "../in/$image" --frame 8x8 ${set#* } --preview p.png
            emit "sprites/$image/$name"
        done
        r=$((r + 1))
    done
}

cases_kestrow_prepare() {
    local image
    for image in "${images[@]}"; do
        step kestrow-prepare "../in/$image" -o out.bmp
        step @ifexists out.bmp kestrow out.bmp -palettetext sms
        emit "prepare/$image/0-default"
    done

    # Bad and odd command lines.
    local P=../in/gen RGB=../in/gen/png-rgb-17col-64x64.png A=../in/gen/png-rgba-alpha-32x32.png
    local T=../in/gen/png-p4-trns3-24x16.png
    pcli() { # pcli <name> [@full|@merged] <arguments after kestrow-prepare>...
        program_case prepare-cli kestrow-prepare "$@"
    }
    pcli no-arguments
    pcli help --help
    pcli help-h -h
    pcli version --version
    pcli help-after-bad-option "$RGB" --bogus --help
    pcli no-output "$RGB"
    pcli output-missing-value "$RGB" -o
    pcli no-input -o o.bmp
    pcli two-inputs "$RGB" "$G" -o o.bmp
    pcli unknown-option "$RGB" -o o.bmp --sharpen
    pcli console-bad "$RGB" -o o.bmp --console nes
    pcli console-upper-case "$RGB" -o o.bmp --console GG
    pcli colours-0 "$RGB" -o o.bmp --colours 0
    pcli colours-17 "$RGB" -o o.bmp --colours 17
    pcli colours-letters "$RGB" -o o.bmp --colours 4x
    pcli colours-space "$RGB" -o o.bmp --colours " 4"
    pcli colours-empty "$RGB" -o o.bmp --colours=
    pcli colours-1-with-transparency "$A" -o o.bmp --colours 1
    pcli colours-2-with-transparency "$A" -o o.bmp --colours 2
    pcli transparent-bad "$RGB" -o o.bmp --transparent pink
    pcli transparent-short-colour "$RGB" -o o.bmp --transparent '#12345'
    pcli transparent-unused-colour "$RGB" -o o.bmp --transparent '#123456'
    pcli transparent-none-keeps-alpha "$A" -o o.bmp --transparent none
    pcli transparent-entry-warning @merged "$T" -o o.bmp
    pcli transparent-entry-moved "$T" -o o.bmp --transparent '#FF00FF'
    pcli indexed-past-colours @merged ../in/gen/bmp8-pal256-idx40-32x32.bmp -o o.bmp
    pcli indexed-reduced ../in/gen/bmp4-16col-mirrors-128x64.bmp -o o.bmp --colours 8
    pcli many-colours ../in/gen/png-rgb-gradient-256x256.png -o o.bmp --console gg
    pcli dither-bad "$RGB" -o o.bmp --dither fs
    pcli palette-format-without-palette "$RGB" -o o.bmp --palette-format gg
    pcli palette-format-cl123 "$RGB" -o o.bmp --palette $P/pal-sms-16.bin --palette-format cl123
    pcli palette-missing-file "$RGB" -o o.bmp --palette $P/no-such-file.pal
    pcli palette-channel-256 "$RGB" -o o.bmp --palette $P/pal-jasc-channel256.pal
    pcli palette-short "$RGB" -o o.bmp --palette $P/pal-jasc-short.pal
    pcli palette-unknown-kind "$RGB" -o o.bmp --palette $P/pal-unknown.txt
    pcli palette-17-colours "$RGB" -o o.bmp --palette $P/pal-hex-17.hex
    pcli palette-act-256 "$RGB" -o o.bmp --palette $P/pal-act-256.act
    pcli palette-gg-odd-length "$RGB" -o o.bmp --palette $P/palette-3bytes.bin --palette-format gg
    pcli palette-empty "$RGB" -o o.bmp --palette $P/empty.bin --palette-format sms
    pcli palette-more-than-colours "$RGB" -o o.bmp --palette $P/pal-jasc-16.pal --colours 4
    pcli palette-with-transparency "$A" -o o.bmp --palette $P/pal-gimp-8.gpl
    pcli input-missing ../in/gen/no-such-file.png -o o.bmp
    pcli input-is-folder ../in/gen -o o.bmp
    pcli input-truncated ../in/gen/png-truncated.png -o o.bmp
    pcli input-empty-bmp ../in/gen/empty.bmp -o o.bmp
    pcli input-text ../in/gen/not-an-image.png -o o.bmp
    pcli output-no-such-folder "$RGB" -o no-such-folder/o.bmp
    pcli output-is-folder "$RGB" -o .
    pcli preview-no-such-folder "$RGB" -o o.bmp --preview no-such-folder/p.png
    pcli preview-kept-out-when-bmp-fails "$RGB" -o no-such-folder/o.bmp --preview p.png
    pcli preview-same-as-output "$RGB" -o o.bmp --preview o.bmp
    pcli equals-forms "$RGB" --output=o.bmp --console=gg --colours=6 --dither=ordered
    pcli repeated-options "$RGB" -o a.bmp -o b.bmp --console gg --console sms
    pcli stdout-full @full "$RGB" -o o.bmp
    pcli merged-streams @merged "$RGB" -o o.bmp --colours 3 --dither diffusion
    pcli several-without-name "$RGB" "$A" -o o.bmp
    pcli several-same-name "$RGB" ../in/gen/../gen/png-rgb-17col-64x64.png -o '{name}.bmp'
    pcli several-preview-without-name "$RGB" "$A" -o '{name}.bmp' --preview p.png
    pcli several-one-missing "$RGB" ../in/gen/no-such-file.png -o '{name}.bmp'
    pcli several-output-over-input ../in/samples/demo.bmp "$RGB" -o '../in/samples/{name}.bmp'
    pcli several-pictures @merged "$RGB" "$A" "$T" -o '{name}.bmp' --preview '{name}-p.png'
    pcli several-with-palette "$RGB" "$A" -o '{name}.bmp' --palette $P/pal-gimp-8.gpl
    pcli several-indexed ../in/gen/bmp4-16col-mirrors-128x64.bmp "$T" -o '{name}.bmp'
    pcli keep-order-indexed @merged "$T" -o o.bmp --keep-order
    pcli keep-order-truecolour "$RGB" -o o.bmp --keep-order
    pcli keep-order-past-31 ../in/gen/bmp8-pal256-idx40-32x32.bmp -o o.bmp --keep-order
    pcli keep-order-with-palette "$T" -o o.bmp --keep-order --palette $P/pal-gimp-8.gpl
    pcli keep-order-with-colours "$T" -o o.bmp --keep-order --colours 8
    pcli keep-order-with-transparent-colour "$T" -o o.bmp --keep-order --transparent '#FF00FF'
    pcli save-palette-bad-extension "$RGB" -o o.bmp --save-palette p.txt
    pcli save-palette-over-palette "$RGB" -o o.bmp --palette $P/pal-gimp-8.gpl \
        --save-palette $P/pal-gimp-8.gpl
    local extension
    for extension in pal gpl hex act bin; do
        pcli "save-palette-$extension" "$A" -o o.bmp --save-palette "p.$extension"
    done
    pcli save-palette-bin-gg "$A" -o o.bmp --console gg --save-palette p.bin
    unset -f pcli

    # Several pictures given one palette: each BMP read by kestrow, the set banked (the Ants
    # screens hold more tiles together than video memory: the three that fit) and drawn back.
    local ants=../in/corpus/homebrew/JoppyFurr_Ants-for-Master-System
    if [ -d "$SCRATCH/in/corpus" ]; then
        step kestrow-prepare $ants/title.png $ants/cards.png $ants/panel.png $ants/player.png \
            -o '{name}.bmp' --preview '{name}-preview.png' --save-palette ants.gpl
        local name
        for name in title cards panel player; do
            step @ifexists $name.bmp kestrow $name.bmp -palettetext sms
        done
        step @ifexists title.bmp kestrow-bank title.bmp panel.bmp player.bmp --tiles t.bin \
            --tilemaps '{name}.map.bin' --palette p.bin
        for name in title:32 panel:8 player:4; do
            step @ifexists t.bin kestrow-inspect render --tiles t.bin \
                --tilemap "${name%%:*}.map.bin" --width "${name##*:}" --palette p.bin \
                -o "${name%%:*}-render.png"
        done
        emit prepare-extra/ants-one-palette
    fi
    local S=../in/samples/bank
    step kestrow-prepare $S/title.bmp $S/room1.bmp $S/room2.bmp -o '{name}.bmp' --console gg \
        --save-palette screens.bin
    step @ifexists title.bmp kestrow-bank title.bmp room1.bmp room2.bmp --tiles t.bin \
        --tilemaps '{name}.map.bin' --palette p.bin --palette-format gg
    emit prepare-extra/sample-screens-gg
}

# For each picture it prepares, two option sets picked by the picture's place among the inputs.
loaded_cases_kestrow_prepare() {
    local image r=0 s
    passing prepare 0-default
    for image in "${images[@]}"; do
        r=$((r + 1))
        [ -n "${passed[$image]:-}" ] || continue
        for s in $((r % 9)) $(((r + 4) % 9)); do
            prepare_case "prepare/$image/$((s + 1))-${prepare_option_names[$s]}" "../in/$image" \
                "$r" "$s"
        done
    done
}

# ---------------------------------------------------------------------------------------------
# Run: every program's first cases (fixtures before the rest, since later cases read them), then
# the cases built from what those did, two at a time.

export OUT SCRATCH
export STEP_CPU_SECONDS=${STEP_CPU_SECONDS:-300}
export PATH=$SCRATCH/.tool/bin:$PATH LC_ALL=C TZ=UTC
if [ -n "$RECORD_RUNNER" ]; then
    export WINEDEBUG=${WINEDEBUG:--all}
fi
unset KESTROW_CORPUS
run_cases() { # run_cases <case file> <fixtures|others>: runs those RECORD_ONLY matches, in parallel
    local fixtures=$'^[^\t]*/00-fixtures\t'
    if [ "$2" = fixtures ]; then
        grep -E "$fixtures" "$1" || true
    else
        grep -vE "$fixtures" "$1" | grep -E "^(${RECORD_ONLY:-.*})"$'\t' || true
    fi | tr '\n' '\0' | xargs -0 -r -n 25 -P "${RECORD_JOBS:-2}" "$0" --run-cases
}
build_cases() { # build_cases <case file> <function prefix>: every program's cases of one pass
    local program
    exec 3>"$1"
    for program in "${programs[@]}"; do
        if declare -F "$2${program//-/_}" >/dev/null; then
            "$2${program//-/_}"
        fi
    done
    exec 3>&-
}

cases=$SCRATCH/.tool/cases
build_cases "$cases" cases_
run_cases "$cases" fixtures
run_cases "$cases" others
# Pictures that a program refuses get no more cases of it: the same refusal under every option
# set would tell nothing new. Should a change make a picture load or fail, its first record
# differs and its other cases are in one record only.
build_cases "$cases.loaded" loaded_cases_
run_cases "$cases.loaded" others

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
    echo "commands run: $run_count"
    grep -rh '^\$ ' "$OUT/runs" | awk '{ runs[$2]++ } END { for (p in runs) print "  " p ": " runs[p] }' |
        LC_ALL=C sort
    echo "runs with a non-zero exit status: $failed_count"
    echo "files written: $file_count"
} >"$OUT/summary.txt"
if [ "${KEEP_SCRATCH:-0}" != 1 ]; then
    rm -rf "$SCRATCH"
fi
cat "$OUT/summary.txt"
echo "Recorded into $OUT in $((SECONDS - started)) s." >&2
