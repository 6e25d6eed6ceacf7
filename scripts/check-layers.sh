#!/usr/bin/env bash
# Fails when a source file under src/ includes a header of its own layer's other folders or of a
# layer above it: includes point down the layers only (ARCHITECTURE.md lists them). Fails too when
# a type of ARCHITECTURE.md's list of shared types is defined anywhere but in the file the list
# names, or twice.
#   scripts/check-layers.sh [source root]    (default: src/ of this checkout)
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
root=${1:-"$checkout/src"}

# Each folder's layer, from the bottom.
declare -A layer=(
    [base]=0
    [compress]=1 [decompress]=1 [image]=1
    [formats]=2 [palette]=2 [tiles]=2
    [output]=3 [readback]=3 [quantise]=3
    [analysis]=4 [banking]=4 [metasprite]=4 [preparing]=4
    [frontend]=5
    [cli]=6 [inspect]=6 [bank]=6 [prepare]=6 [sprites]=6
)

status=0
while IFS= read -r file; do
    folder=${file#"$root"/}
    folder=${folder%%/*}
    if [ -z "${layer[$folder]+set}" ]; then
        echo "$file: folder '$folder' has no layer in scripts/check-layers.sh" >&2
        status=1
        continue
    fi
    while IFS= read -r included; do
        target=${included%%/*}
        [ "$target" = "$folder" ] && continue
        if [ -z "${layer[$target]+set}" ]; then
            echo "$file: includes \"$included\" from folder '$target', which has no layer" >&2
            status=1
        elif [ "${layer[$target]}" -ge "${layer[$folder]}" ]; then
            echo "$file: includes \"$included\": $target (layer ${layer[$target]}) is not below $folder (layer ${layer[$folder]})" >&2
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$root" -name '*.cpp' -o -name '*.hpp' | sort)

# Each shared type: defined (not only declared) once, in its own file.
while IFS='|' read -r type home; do
    definitions=$(grep -rlE --include='*.hpp' --include='*.cpp' \
        "^[[:space:]]*((enum[[:space:]]+)?(class|struct)|enum|using)[[:space:]]+$type([[:space:]]*[:={]|[[:space:]]*\$|[[:space:]]+:)" \
        "$root" | sort || true)
    expected="$root/${home#src/}"
    if [ "$definitions" != "$expected" ]; then
        echo "shared type $type must be defined once, in $home; defined in: ${definitions:-nowhere}" >&2
        status=1
    fi
done < <(sed -n '/^## Shared types/,/^## /s/^| `\([A-Za-z]*\)` | `\([^`]*\)` |$/\1|\2/p' \
         "$checkout/ARCHITECTURE.md")
exit $status
