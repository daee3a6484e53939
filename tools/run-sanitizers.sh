#!/usr/bin/env bash
# Sanitizer runs (called by tools/run-tests.sh; may be run alone once the packages are installed):
#  - AddressSanitizer + UndefinedBehaviorSanitizer: the whole tree (JUCE included) built with clang in
#    build-asan; the unit tests and the validator on the sanitized LV2 and VST3 binaries.
#  - ThreadSanitizer: built in build-tsan; the test suites named Concurrency* and the validator's
#    groups that run audio and parameter changes on several threads.
# The ASan build also carries the fuzz targets (tools/run-fuzz.sh runs them).
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
JOBS="${SKYLOOP_BUILD_JOBS:-$(nproc)}" # e.g. SKYLOOP_BUILD_JOBS=3 on a shared machine
WHICH="${1:-all}" # all | asan | tsan

# The plug-in modules and the programs that load them must share one sanitizer runtime: the ASan
# build links the shared runtime everywhere; ThreadSanitizer's runtime only works linked into the
# program, and the modules take its symbols from there (tools/sanitizers/CMakeLists.txt). -O1 -g1
# keeps the build short and the stack traces readable; JUCE assertions stay on through
# SKYLOOP_LOG_ASSERTIONS. The user guide is not rendered in these builds (SKYLOOP_BUILD_GUIDE=OFF).
# The ASan build compiles the band cascade's vector kernels at -O0 (SKYLOOP_UNOPTIMISED_KERNELS): at
# -O1 each took over twenty minutes there (ThreadSanitizer's build takes two).
RUNTIME_DIR="$(clang -print-resource-dir)/lib/linux"

configure() {
    local dir="$1" flags="$2 -fno-omit-frame-pointer -Wno-unknown-warning-option" extra="${3:-}"
    local link="$flags -Wl,-rpath,$RUNTIME_DIR"
    CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYLOOP_LOG_ASSERTIONS=ON -DSKYLOOP_BUILD_GUIDE=OFF \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link" \
        $extra >/dev/null
}

TARGETS=(SkyloopTests SkyloopValidator T226Skyloop_LV2 T226Skyloop_VST3)

SUPPRESSIONS="$PWD/tools/sanitizers"
export ASAN_OPTIONS="verify_asan_link_order=0:detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$SUPPRESSIONS/asan.supp"
export LSAN_OPTIONS="suppressions=$SUPPRESSIONS/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$SUPPRESSIONS/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$SUPPRESSIONS/tsan.supp"

if [ "$WHICH" = all ] || [ "$WHICH" = asan ]; then
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
    # UBSan's "function" check compares type identities that each module has its own copy of; calls
    # from a host into a plug-in's exported C entry points always trip it, so it is off.
    configure build-asan "-fsanitize=address,undefined -fno-sanitize=function -fsanitize=fuzzer-no-link -shared-libsan" "-DSKYLOOP_FUZZ=ON -DSKYLOOP_UNOPTIMISED_KERNELS=ON"
    # The LV2 read-back check and the minimal LV2 that shows the host's share have CTest entries too.
    cmake --build build-asan --parallel "$JOBS" --target "${TARGETS[@]}" SkyloopWorstCase SkyloopStateFuzzer SkyloopPresetFuzzer \
        SkyloopFavoritesFuzzer SkyloopNamesFuzzer SkyloopLv2PatchCheck SkyloopMinimalLv2_LV2
    # jalv is not sanitized, so it cannot load the sanitized LV2: that check runs in the main build only,
    # as does the host benchmark's smoke run (a benchmark, not built here).
    ctest --test-dir build-asan --output-on-failure --parallel 2 -E '^(Host\.|HostBenchSmoke$)'
fi

if [ "$WHICH" = all ] || [ "$WHICH" = tsan ]; then
    echo "== ThreadSanitizer (build-tsan)"
    configure build-tsan "-fsanitize=thread" "-DSKYLOOP_SANITIZER_RUNTIME_FROM_HOST=ON"
    cmake --build build-tsan --parallel "$JOBS" --target "${TARGETS[@]}"
    ARTEFACTS="build-tsan/T226Skyloop_artefacts/RelWithDebInfo"
    VALIDATOR="build-tsan/tools/validator/SkyloopValidator_artefacts/RelWithDebInfo/SkyloopValidator"
    build-tsan/tests/SkyloopTests --gtest_brief=1 --gtest_filter='Concurrency*'
    for format in lv2 vst3; do
        if [ "$format" = lv2 ]; then bundle="$ARTEFACTS/LV2/T226 Skyloop.lv2"; else bundle="$ARTEFACTS/VST3/T226 Skyloop.vst3"; fi
        "$VALIDATOR" --format "$format" --plugin "$bundle" --check --groups lifecycle,parameters-thread
    done
fi
