#!/usr/bin/env bash
# Compares two records written by scripts/record-behaviour.sh: prints every case whose record
# differs (a unified diff of it, at most COMPARE_LINES lines, default 60), every case found in
# one record only, and a summary of what was compared. Exits 0 when the records are the same,
# 1 when they differ, 2 on bad arguments.
#
#   scripts/compare-behaviour.sh OUT_BEFORE OUT_AFTER
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 OUT_BEFORE OUT_AFTER" >&2
    exit 2
fi
before=$1
after=$2
for record in "$before" "$after"; do
    if [ ! -f "$record/summary.txt" ] || [ ! -d "$record/runs" ]; then
        echo "$record is not a record of scripts/record-behaviour.sh (no summary.txt and runs/)." >&2
        exit 2
    fi
done
lines=${COMPARE_LINES:-60}

list_cases() { # list_cases <record>: case ids, sorted
    (cd "$1/runs" && find . -name '*.txt' -printf '%P\n' | sed 's/\.txt$//' | LC_ALL=C sort)
}

differences=0
if ! cmp -s "$before/inputs.sha256" "$after/inputs.sha256"; then
    echo "== the inputs differ (the corpus or the generated pictures): runs of them cannot match"
    diff "$before/inputs.sha256" "$after/inputs.sha256" | head -n "$lines" || true
    differences=$((differences + 1))
fi

only=$(LC_ALL=C comm -3 <(list_cases "$before") <(list_cases "$after"))
while IFS= read -r line; do
    [ -n "$line" ] || continue
    if [[ $line == $'\t'* ]]; then
        echo "== ${line#$'\t'}: only in $after"
    else
        echo "== $line: only in $before"
    fi
    differences=$((differences + 1))
done <<<"$only"

# One diff over the whole tree finds the changed cases; only those are shown in full.
changed=()
while IFS= read -r line; do
    if [[ $line == "Files $before/runs/"*".txt and "*" differ" ]]; then
        line=${line#"Files $before/runs/"}
        changed+=("${line%%.txt and *}")
    fi
done < <(diff -rq "$before/runs" "$after/runs" || true)
for id in ${changed[@]+"${changed[@]}"}; do
    echo "== $id"
    diff -u --label "before/$id" --label "after/$id" "$before/runs/$id.txt" "$after/runs/$id.txt" |
        head -n "$lines" || true
    differences=$((differences + 1))
done

cases=$(LC_ALL=C comm -12 <(list_cases "$before") <(list_cases "$after") | wc -l)
runs=$(grep -rh '^exit [0-9]*$' "$before/runs" | wc -l)
files=$(grep -rh '^file ' "$before/runs" | wc -l)
echo "Compared $cases cases ($runs commands run and $files files written in $before): $differences difference(s)."
[ "$differences" -eq 0 ]
