#!/usr/bin/env bash
# Rounds of validator processes started side by side on one documents folder, for a given time: each
# round picks a format and runs the threaded groups (instances, parameters-thread, state, restore) in
# a new random order in every process, so saves, restores and instance churn meet in orders a fixed
# sequence never reaches. Meant for the ThreadSanitizer and AddressSanitizer builds, at low priority.
# Usage: shuffled-instances.sh <SkyloopValidator> <LV2 bundle> <VST3 bundle> <minutes> [processes] [seed]
#   Logs of failed processes are kept in the folder it prints at the start; the others are removed.
set -euo pipefail
validator=$1 lv2=$2 vst3=$3 minutes=$4 processes=${5:-3}
RANDOM=${6:-$$}
work=$(mktemp -d -t skyloop-shuffled-XXXXXX)
echo "work folder: $work"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" SKYLOOP_DOCUMENTS_DIR="$work/Documents"
export SKYLOOP_INSTANCES_SECONDS="${SKYLOOP_INSTANCES_SECONDS:-5}"
mkdir -p "$HOME" "$SKYLOOP_DOCUMENTS_DIR"

groups=(instances parameters-thread state restore)
shuffled() {
    local order=("${groups[@]}") i j t
    for ((i = ${#order[@]} - 1; i > 0; i--)); do
        j=$((RANDOM % (i + 1)))
        t=${order[i]} order[i]=${order[j]} order[j]=$t
    done
    (IFS=,; echo "${order[*]}")
}

end=$((SECONDS + minutes * 60))
rounds=0 runs=0 failed=0
while [ $SECONDS -lt $end ]; do
    rounds=$((rounds + 1))
    if [ $((RANDOM % 2)) -eq 0 ]; then format=lv2 bundle=$lv2; else format=vst3 bundle=$vst3; fi
    pids=() logs=()
    for p in $(seq 1 "$processes"); do
        order=$(shuffled)
        log="$work/round$rounds-$format-process$p.log"
        echo "groups: $order" > "$log"
        "$validator" --keep-home --format "$format" --plugin "$bundle" --check --groups "$order" >> "$log" 2>&1 &
        pids+=($!) logs+=("$log")
    done
    for i in "${!pids[@]}"; do
        runs=$((runs + 1))
        if wait "${pids[$i]}"; then
            rm -f "${logs[$i]}"
        else
            failed=$((failed + 1))
            echo "round $rounds ($format), process $((i + 1)) failed: ${logs[$i]}" >&2
            grep -E "FAIL|Assertion|ThreadSanitizer|AddressSanitizer|signal|abort" "${logs[$i]}" | head -20 >&2 || true
        fi
    done
done
echo "$rounds rounds, $runs validator runs in $((SECONDS / 60)) min, $failed failed"
[ "$failed" -eq 0 ] && rm -rf "$work"
exit $((failed > 0))
