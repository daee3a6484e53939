#!/usr/bin/env bash
# Runs the libFuzzer targets built by tools/run-sanitizers.sh (build-asan: ASan + UBSan + coverage)
# for a bounded time each. CI runs them for SKYLOOP_FUZZ_SECONDS (default 60) per target; before a
# release run each for a million inputs (SKYLOOP_FUZZ_RUNS; a target stops at whichever bound it
# reaches first):
#     SKYLOOP_FUZZ_RUNS=1000000 SKYLOOP_FUZZ_SECONDS=3600 tools/run-fuzz.sh
# A release run (SKYLOOP_FUZZ_RUNS given) goes on past a find (libFuzzer's fork mode, one worker),
# so one run reports every find; a CI run stops at the first. SKYLOOP_FUZZ_TARGETS="State" runs
# one target only (two runs side by side take two processes). The targets: State (a host's stored
# state), Preset (a preset file), Favorites (the browser's favourites file), Names (any bytes as the
# names of presets and folders).
# Every input starts from one of the starting states the target writes into its corpus, with the
# committed inputs of tests/data/fuzz/<target>/ (real states, presets and every earlier find) and
# the dictionary tools/fuzz/state.dict; inputs may reach past the reader's 128 KiB limit.
# A crash leaves its input in build-asan/fuzz-crashes/; turn it into a regression test by copying it
# into tests/data/fuzz/<target>/ (the regression tests replay every file there).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${SKYLOOP_FUZZ_BUILD_DIR:-build-asan}"
SECONDS_PER_TARGET="${SKYLOOP_FUZZ_SECONDS:-60}"
RUNS_PER_TARGET="${SKYLOOP_FUZZ_RUNS:--1}" # -1: no bound
TARGETS="${SKYLOOP_FUZZ_TARGETS:-State Preset Favorites Names}"
MAX_LEN=139264 # 136 KiB: the reader's 128 KiB of text, the blob's header and more
KEEP_GOING=()
[ "$RUNS_PER_TARGET" -ge 0 ] && KEEP_GOING=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
CRASH_DIR="$BUILD_DIR/fuzz-crashes"
SUPPRESSIONS="$PWD/tools/sanitizers"
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=0:abort_on_error=1:suppressions=$SUPPRESSIONS/asan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SUPPRESSIONS/ubsan.supp"
mkdir -p "$CRASH_DIR"

status=0

for target in $TARGETS; do
    fuzzer="$BUILD_DIR/tools/fuzz/Skyloop${target}Fuzzer"
    [ -x "$fuzzer" ] || { echo "== ${target} fuzzer missing: build it with tools/run-sanitizers.sh asan"; status=1; continue; }

    name="$(echo "$target" | tr '[:upper:]' '[:lower:]')"
    corpus="$(mktemp -d)"
    seeds="tests/data/fuzz/$name"
    echo "== ${target} fuzzer: ${SECONDS_PER_TARGET} s$([ "$RUNS_PER_TARGET" -ge 0 ] && echo " or $RUNS_PER_TARGET inputs")"

    # The fuzzer writes its starting states into the corpus as seeds; committed inputs are added.
    if SKYLOOP_FUZZ_SEED_DIR="$corpus" "$fuzzer" -runs=0 -artifact_prefix="$CRASH_DIR/${name}-seed-" "$corpus" >/dev/null 2>&1; then :; fi
    [ -d "$seeds" ] && cp "$seeds"/* "$corpus"/ 2>/dev/null || true

    # Leaks are not looked for (detect_leaks=0 above: JUCE's singletons and string pool live until
    # exit), so libFuzzer's second run of every input that ends with more allocations than frees, made
    # only to ask LeakSanitizer, is switched off with them: it could report nothing.
    finds_before="$(ls "$CRASH_DIR" | grep -c "^${name}-" || true)"

    if "$fuzzer" "$corpus" -max_total_time="$SECONDS_PER_TARGET" -runs="$RUNS_PER_TARGET" -max_len="$MAX_LEN" -rss_limit_mb=4096 \
        -dict=tools/fuzz/state.dict -timeout=20 -detect_leaks=0 -print_final_stats=1 "${KEEP_GOING[@]}" \
        -artifact_prefix="$CRASH_DIR/${name}-" >"$BUILD_DIR/fuzz-${name}.log" 2>&1 \
        && [ "$(ls "$CRASH_DIR" | grep -c "^${name}-" || true)" = "$finds_before" ]; then
        echo "   $(grep -E '^Done [0-9]+ runs|fuzzed for [0-9]+ iterations' "$BUILD_DIR/fuzz-${name}.log" | tail -n 1 || tail -n 1 "$BUILD_DIR/fuzz-${name}.log")"
        echo "   corpus: $(ls "$corpus" | wc -l) inputs"
    else
        echo "   FAILED: see $BUILD_DIR/fuzz-${name}.log; crashing input in $CRASH_DIR"
        grep -E "ERROR|runtime error|property violated|Test unit written" "$BUILD_DIR/fuzz-${name}.log" | head -n 10
        status=1
    fi
    rm -rf "$corpus"
done

exit $status
