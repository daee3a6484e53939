#!/usr/bin/env bash
# Prints the parameter list a built binary shows hosts (SkyloopValidator --print-parameters) and
# checks it against a frozen list; for LV2 also the parameters' descriptions in the bundle's dsp.ttl
# (the frozen .ttl beside the list). Every frozen row must still hold; parameters added since may
# follow them (frozen-list.py says how each list is ordered). With --append, once those rows hold,
# the rows of the parameters added since are appended to the frozen files.
# Usage: host-parameters-check.sh [--append] <SkyloopValidator> <lv2|vst3> <bundle> <frozen.tsv>
set -euo pipefail
action=check
if [ "${1:-}" = --append ]; then
    action=append
    shift
fi
validator=$1 format=$2 bundle=$3 frozen=$4
frozen_list="$(dirname "$0")/frozen-list.py"
now=$(mktemp)
trap 'rm -f "$now"' EXIT

# A host finds an LV2 parameter by its URI and lists them sorted by it; VST3 numbers them in order.
shape=in-order
if [ "$format" = lv2 ]; then shape=by-key; fi
"$validator" --format "$format" --plugin "$bundle" --print-parameters > "$now"
if ! python3 "$frozen_list" "$action" "$shape" "$frozen" "$now"; then
    echo "host parameters ($format) differ from $frozen" >&2
    exit 1
fi

if [ "$format" = lv2 ]; then
    # Every parameter's block in the plug-in's description, in table order: from "plug:<id>" to the
    # blank line after it.
    awk '/^plug:kx_t226_/ { inside = 1 } inside { print } /^$/ { inside = 0 }' "$bundle/dsp.ttl" > "$now"
    if ! python3 "$frozen_list" "$action" in-order "${frozen%.tsv}.ttl" "$now"; then
        echo "the parameters in $bundle/dsp.ttl differ from ${frozen%.tsv}.ttl" >&2
        exit 1
    fi
fi
