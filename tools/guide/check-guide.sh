#!/usr/bin/env bash
# Checks the two rendered editions of the user guide (ctest Guide.Pdf):
#   check-guide.sh <material folder> <print edition.pdf> <dark edition.pdf>
# Each must be a valid PDF with its edition's title, opening with its bookmarks shown, under 10 MB, and its text must name every
# parameter of the plug-in and quote every help-strip text (lists written by SkyloopGuideTool from the
# plug-in's own code); every parameter must have a note in resources/guide/parameter-notes.tsv.
set -uo pipefail

material="$1"
shift
product="T226 Skyloop"
max_bytes=$((10 * 1024 * 1024))
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if [ -s "$material/parameter-notes-problems.txt" ]; then
    fail "the parameter notes do not match the parameters:"
    sed 's/^/    /' "$material/parameter-notes-problems.txt"
fi

# Text as one line with single blanks, so that wrapped lines and table cells read as running text.
flatten() {
    tr '\r\n\f\t' '    ' | sed -e 's/\xc2\xad//g' -e 's/  */ /g'
}

for pdf in "$@"; do
    name="$(basename "$pdf")"

    if [ ! -f "$pdf" ]; then
        fail "$name was not built"
        continue
    fi

    if ! info="$(pdfinfo "$pdf" 2>&1)"; then
        fail "$name is not a valid PDF: $info"
        continue
    fi

    # Each edition has its own title, and opens with its bookmarks (the chapters) shown.
    expected="$product User Guide"
    [[ "$name" == *_D.pdf ]] && expected="$expected (dark edition)"
    title="$(printf '%s\n' "$info" | sed -n 's/^Title: *//p')"
    [ "$title" = "$expected" ] || fail "$name has the title \"$title\", not \"$expected\""
    grep -aq '/PageMode */UseOutlines' "$pdf" || fail "$name does not open with its bookmarks shown"

    bytes="$(stat -c %s "$pdf")"
    [ "$bytes" -lt "$max_bytes" ] || fail "$name has $bytes bytes (limit $max_bytes)"

    text="$(pdftotext -enc UTF-8 "$pdf" - | flatten)"
    raw="$(pdftotext -raw -enc UTF-8 "$pdf" - | flatten)"

    while IFS= read -r wanted; do
        [ -n "$wanted" ] || continue
        wanted="$(printf '%s' "$wanted" | flatten)"
        wanted="${wanted% }"
        if [[ "$text" != *"$wanted"* && "$raw" != *"$wanted"* ]]; then
            fail "$name does not mention \"$wanted\""
        fi
    done < <(cat "$material/parameter-names.txt" "$material/help-texts.txt")

    pages="$(printf '%s\n' "$info" | sed -n 's/^Pages: *//p')"
    echo "$name: $pages pages, $bytes bytes, title \"$title\""
done

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the user guide"
    exit 1
fi
echo "user guide: both editions complete"
