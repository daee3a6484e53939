#!/usr/bin/env bash
# Installs what is needed, builds the plug-in with its tests and tools, and runs every test.
set -euo pipefail
SKYLOOP_PACKAGES=tests
source "$(dirname "$0")/build-setup.sh"
BUILD_DIR="${SKYLOOP_TEST_BUILD_DIR:-build-tests}"

# Formatting and the include directions first: either fails the run before the long build.
tools/check-format.sh --list
tools/check-layers.py

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYLOOP_LOG_ASSERTIONS=ON
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel 2

# The same tests under AddressSanitizer + UndefinedBehaviorSanitizer and the concurrency tests under
# ThreadSanitizer (clang builds in build-asan and build-tsan), then a bounded fuzzing run.
if [ "${SKYLOOP_SKIP_SANITIZERS:-0}" != "1" ]; then
    tools/run-sanitizers.sh
    tools/run-fuzz.sh
fi
