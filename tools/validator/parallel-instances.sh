#!/usr/bin/env bash
# Several validator processes at once on one documents folder, each running the groups that load
# instances side by side, automate them from other threads and move states between them, for a
# number of rounds. Meant for sanitizer builds and valgrind as much as for a plain build.
# Usage: parallel-instances.sh <SkyloopValidator> <lv2|vst3> <bundle> [processes] [rounds] [seconds]
#   VALIDATOR_WRAPPER="valgrind --tool=drd" runs every process under that command.
set -euo pipefail
validator=$1 format=$2 bundle=$3 processes=${4:-4} rounds=${5:-5} seconds=${6:-20}
work=$(mktemp -d -t skyloop-parallel-XXXXXX)
trap 'rm -rf "$work"' EXIT

# One home and one documents folder for all of them (never the user's own).
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" SKYLOOP_DOCUMENTS_DIR="$work/Documents" SKYLOOP_INSTANCES_SECONDS="$seconds"
mkdir -p "$HOME" "$SKYLOOP_DOCUMENTS_DIR"

failed=0
for round in $(seq 1 "$rounds"); do
    pids=()
    for p in $(seq 1 "$processes"); do
        ${VALIDATOR_WRAPPER:-} "$validator" --keep-home --format "$format" --plugin "$bundle" --check \
            --groups instances,parameters-thread,state,restore > "$work/round$round-process$p.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            failed=$((failed + 1))
            echo "round $round, process $((i + 1)) failed:" >&2
            grep -E "FAIL|Assertion|signal|abort" "$work/round$round-process$((i + 1)).log" | grep -v "VST3PluginFormat.cpp:3635" >&2 || true
            tail -15 "$work/round$round-process$((i + 1)).log" >&2
        fi
    done
    echo "round $round: $processes processes done ($failed failed so far)"
done
exit $((failed > 0))
