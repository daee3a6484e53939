#!/usr/bin/env bash
# Checks C++ files against the project's .clang-format without changing them.
#     tools/check-format.sh                 every tracked .h/.cpp file of the repository
#     tools/check-format.sh FILE...         only these files
#     tools/check-format.sh --list          print only the names of the files that would change
# Prints clang-format's findings and a summary line; exits 1 when any file would change, 2 when
# clang-format-14 is missing. To format a file: clang-format-14 -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

FORMATTER="${CLANG_FORMAT:-clang-format-14}"
command -v "$FORMATTER" >/dev/null || { echo "check-format: $FORMATTER not found (apt-get install clang-format-14)" >&2; exit 2; }

list_only=0
if [ "${1:-}" = "--list" ]; then
    list_only=1
    shift
fi

if [ "$#" -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
fi

failed=0
for file in "${files[@]}"; do
    if [ "$list_only" = 1 ]; then
        "$FORMATTER" --dry-run -Werror "$file" >/dev/null 2>&1 || { echo "$file"; failed=$((failed + 1)); }
    else
        "$FORMATTER" --dry-run -Werror "$file" || failed=$((failed + 1))
    fi
done

echo "check-format: ${failed} of ${#files[@]} files would change" >&2
[ "$failed" -eq 0 ]
