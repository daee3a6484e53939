#!/usr/bin/env bash
# Prints the parameter list a built binary shows hosts (SkyloopValidator --print-parameters) and
# compares it with a frozen list; for LV2 also the parameters' descriptions in the bundle's dsp.ttl
# (the frozen .ttl beside the list). Any difference fails with a diff.
# Usage: host-parameters-check.sh <SkyloopValidator> <lv2|vst3> <bundle> <frozen.tsv>
set -euo pipefail
validator=$1 format=$2 bundle=$3 frozen=$4
now=$(mktemp)
trap 'rm -f "$now"' EXIT
"$validator" --format "$format" --plugin "$bundle" --print-parameters > "$now"
if ! diff -u "$frozen" "$now"; then
    echo "host parameters ($format) differ from $frozen" >&2
    exit 1
fi
echo "host parameters ($format): $(wc -l < "$now") lines as frozen in $(basename "$frozen")"

if [ "$format" = lv2 ]; then
    # Every parameter's block in the plug-in's description: from "plug:<id>" to the blank line after it.
    awk '/^plug:kx_t226_/ { inside = 1 } inside { print } /^$/ { inside = 0 }' "$bundle/dsp.ttl" > "$now"
    if ! diff -u "${frozen%.tsv}.ttl" "$now"; then
        echo "the parameters in $bundle/dsp.ttl differ from ${frozen%.tsv}.ttl" >&2
        exit 1
    fi
    echo "dsp.ttl: $(grep -c '^plug:kx_t226_' "$now") parameter descriptions as frozen in $(basename "${frozen%.tsv}.ttl")"
fi
