#!/usr/bin/env bash
# Validates the LV2 description in a built bundle against the installed LV2 schema bundles
# (lv2_validate, which runs sord_validate with every LV2 schema bundle). Fails on any error,
# except the two it must keep: lv2:portProperty lv2:enumeration on the Scale and Matrix choices,
# which JUCE-based LV2 hosts read to show a choice's names and steps (the schema gives port
# properties to ports only; the other hosts ignore it). Skips (77) where lv2_validate is missing.
# Usage: check-metadata.sh <bundle.lv2> <plug-in URI>
set -euo pipefail
bundle=$1 uri=$2
command -v lv2_validate > /dev/null || { echo "lv2_validate is not installed (package lv2-dev, with sordi)"; exit 77; }
command -v sord_validate > /dev/null || { echo "sord_validate is not installed (package sordi)"; exit 77; }

# Every file parses (sord_validate reads past a file it cannot parse without an error of its own).
base="file://$(cd "$bundle" && pwd | sed 's/ /%20/g')/"
for ttl in manifest.ttl dsp.ttl ui.ttl; do
    if ! parsed=$(sordi -i turtle -o ntriples "$bundle/$ttl" "$base" 2>&1 >/dev/null) || [ -n "$parsed" ]; then
        echo "$ttl does not parse: $parsed" >&2
        exit 1
    fi
done

# Every switch (an atom:Bool parameter) is bounded by the booleans false and true, and its default is
# the number 0 or 1: Qtractor reads a switch's bounds as booleans only (0 and 1 gave it a range of
# false to false, a box it showed unticked and could not tick), JUCE's LV2 host reads numbers only.
xsd="http://www.w3.org/2001/XMLSchema#"
switches=$(sordi -i turtle -o ntriples "$bundle/dsp.ttl" "$base" 2>/dev/null | awk -v xsd="$xsd" '
    $2 == "<http://www.w3.org/2000/01/rdf-schema#range>" && $3 == "<http://lv2plug.in/ns/ext/atom#Bool>" { bool[$1] = 1 }
    $2 == "<http://lv2plug.in/ns/lv2core#minimum>" { minimum[$1] = $3 }
    $2 == "<http://lv2plug.in/ns/lv2core#maximum>" { maximum[$1] = $3 }
    $2 == "<http://lv2plug.in/ns/lv2core#default>" { default[$1] = $3 }
    END {
        for (s in bool) {
            n++
            if (minimum[s] != "\"false\"^^<" xsd "boolean>" || maximum[s] != "\"true\"^^<" xsd "boolean>" \
                || (default[s] != "\"0\"^^<" xsd "integer>" && default[s] != "\"1\"^^<" xsd "integer>"))
                print "  " s ": minimum " minimum[s] ", maximum " maximum[s] ", default " default[s] > "/dev/stderr"
            else
                ok++
        }
        print n + 0, ok + 0
    }')
read -r count good <<< "$switches"
if [ "$count" -eq 0 ] || [ "$count" != "$good" ]; then
    echo "$((count - good)) of $count switches are not bounded by false and true with a default of 0 or 1 (above)" >&2
    exit 1
fi
echo "$count switches bounded by false and true, defaults 0 or 1"

# A host finds the plug-in in the bundle, with its classes.
if command -v lv2info > /dev/null; then
    info=$(LV2_PATH="$(cd "$bundle/.." && pwd)" lv2info "$uri" 2>&1) || { echo "lv2info does not find $uri: $info" >&2; exit 1; }
    # With the LV2 schema bundles loaded as a host has them, for the class names.
    LV2_PATH="$(cd "$bundle/.." && pwd):/usr/lib/lv2" lv2info "$uri" 2>&1 | grep -E '^\s(Class|Author|Author Email|Presets):' || true
fi

out=$(cd "$bundle" && lv2_validate manifest.ttl dsp.ttl ui.ttl 2>&1 || true)
# Each report is an "error:" line followed by its subject, predicate and object, one per line.
kept="Subject not in domain <http://lv2plug.in/ns/lv2core#Port>|$uri:kx_t226_scale_box|http://lv2plug.in/ns/lv2core#portProperty|http://lv2plug.in/ns/lv2core#enumeration
Subject not in domain <http://lv2plug.in/ns/lv2core#Port>|$uri:kx_t226_msdi_box|http://lv2plug.in/ns/lv2core#portProperty|http://lv2plug.in/ns/lv2core#enumeration"
errors=$(printf '%s\n' "$out" | awk '
    /^error: / { if (n) print line; line = substr($0, 8); n = 1; next }
    n && /^       / && n < 4 { sub(/^ +/, ""); line = line "|" $0; n++; next }
    n { print line; n = 0 }
    END { if (n) print line }')
unexpected=$(printf '%s\n' "$errors" | grep -v -x -F -f <(printf '%s\n' "$kept") | grep . || true)
summary=$(printf '%s\n' "$out" | grep '^Found' || true)
echo "lv2_validate: ${summary:-no summary}"
if [ -n "$unexpected" ]; then
    echo "errors in the description of $bundle:" >&2
    printf '%s\n' "$unexpected" | tr '|' '\n' | sed 's/^/  /' >&2
    exit 1
fi
echo "no errors besides the two kept choice enumerations"
