#!/usr/bin/env bash
# Fails unless a built plug-in binary's dynamic symbol table defines exactly the given entry points.
# Usage: check-exports.sh <binary> <symbol>...
set -euo pipefail
binary=$1
shift
expected=$(printf '%s\n' "$@" | sort)
# Defined dynamic symbols without their version tags; nm prints "address type name".
actual=$(nm -D --defined-only "$binary" | awk '{ print $3 }' | sed 's/@.*//' | sort -u)
if [ "$actual" != "$expected" ]; then
    echo "$(basename "$binary") exports $(printf '%s\n' "$actual" | grep -c .) symbols, expected $#:" >&2
    diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual") >&2 || true
    exit 1
fi
echo "$(basename "$binary") exports exactly: $*"
