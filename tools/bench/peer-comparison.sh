#!/usr/bin/env bash
# The whole plug-in beside its two peers, as docs/performance.md's table gives it: builds the LV2, the
# VST3 and the host benchmark in Release (the package's optimisation, link-time optimised) and runs
# one alternating run of every case. Extra arguments go to SkyloopHostBench first, so they win over
# the defaults here (--rounds=3, --seconds=5, --blocks=64,512, ...).
#     tools/bench/peer-comparison.sh [SkyloopHostBench options]
#   SKYLOOP_BENCH_BUILD_DIR   build folder (default build-bench)
#   SKYLOOP_BUILD_JOBS        parallel build jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/../.."

BUILD_DIR="${SKYLOOP_BENCH_BUILD_DIR:-build-bench}"
export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD_DIR" --parallel "${SKYLOOP_BUILD_JOBS:-$(nproc)}" --target T226Skyloop_LV2 T226Skyloop_VST3 SkyloopHostBench

ARTEFACTS="$BUILD_DIR/T226Skyloop_artefacts/Release"
# The plug-in may write its preset folders on load: keep them out of the user's home.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
HOME="$scratch" SKYLOOP_DOCUMENTS_DIR="$scratch/documents" \
    "$BUILD_DIR/tools/bench/SkyloopHostBench_artefacts/Release/SkyloopHostBench" \
    "$@" --lv2="$ARTEFACTS/LV2/T226 Skyloop.lv2" --vst3="$ARTEFACTS/VST3/T226 Skyloop.vst3" --seconds=10 --rounds=10
