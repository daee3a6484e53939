#!/usr/bin/env bash
# Main job: installs the packages the product's build needs (not the test tools), builds Release,
# installs the LV2 and VST3 plug-ins, the Standalone with its desktop entry and icon, and the user
# guides (inside the bundles and beside the Standalone) through cmake --install, then renders a short
# demo signal through the installed plug-ins with the validation host.
#   SKYLOOP_INSTALL_SCOPE=user (default): ~/.lv2, ~/.vst3, ~/.local
#   SKYLOOP_INSTALL_SCOPE=system: /usr/local (through sudo when not run as root)
set -euo pipefail
SKYLOOP_PACKAGES=main
BUILD_DIR="${SKYLOOP_RELEASE_BUILD_DIR:-build-release}"
# apt's own output goes to a file: the screen gets a heading and apt's one-line summary.
SKYLOOP_INSTALL_LOG="$BUILD_DIR/apt.log"
source "$(dirname "$0")/build-setup.sh"
SCOPE="${SKYLOOP_INSTALL_SCOPE:-user}"
VALIDATOR="$BUILD_DIR/tools/validator/SkyloopValidator_artefacts/Release/SkyloopValidator"
LV2_BUNDLE="T226 Skyloop.lv2"
VST3_BUNDLE="T226 Skyloop.vst3"

BUILD_LOG="$BUILD_DIR/build.log"
cat <<ABOUT
== Building Release in $BUILD_DIR
This takes a while: from about six minutes on a quiet 8-core machine to an hour on a busy or
smaller one. The compiler builds JUCE and the plug-in once, then optimises each of the LV2, VST3 and
Standalone binaries as a whole (link-time optimisation), which makes the audio code faster but keeps
the last part busy with few visible steps. A line below tells every minute how far it is; the
compiler's own output goes to $BUILD_LOG.
ABOUT
mkdir -p "$BUILD_DIR"
if ! cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYLOOP_BUILD_TESTS=OFF \
        -DSKYLOOP_INSTALL_SCOPE="$SCOPE" > "$BUILD_LOG" 2>&1; then
    tail -n 40 "$BUILD_LOG"
    echo "Configuring failed; the whole output is in $BUILD_LOG." >&2
    exit 1
fi

cmake --build "$BUILD_DIR" --parallel "${SKYLOOP_BUILD_JOBS:-$(nproc)}" >> "$BUILD_LOG" 2>&1 &
build_pid=$!
started=$SECONDS

# The programs running below the build now. Ninja writes a step's line when the step ends, so while
# the long optimised links run its last line still names a compile: the running programs tell. Read
# from /proc (a minimal system has no ps): "pid (name) state ppid ...".
running_below() {
    cat /proc/[0-9]*/stat 2> /dev/null | sed -n 's/^\([0-9]*\) (\(.*\)) [A-Za-z] \([0-9]*\) .*/\1 \3 \2/p' | awk -v root="$1" '
        { parent[$1] = $2; name[$1] = $3 }
        END {
            for (p in parent) {
                q = p
                while (q in parent && q != root && q > 1) q = parent[q]
                if (q == root && p != root) print name[p]
            }
        }' || true
}
while kill -0 "$build_pid" 2> /dev/null; do
    for _ in $(seq 60); do
        kill -0 "$build_pid" 2> /dev/null || break
        sleep 1
    done
    kill -0 "$build_pid" 2> /dev/null || break
    # Ninja's last "[done/total]" line says how many steps are done.
    step="$(grep -o '^\[[0-9]*/[0-9]*\]' "$BUILD_LOG" | tail -n 1 || true)"
    running="$(running_below "$build_pid")"
    if grep -qE '^(lto1|lto-wrapper|ld|collect2)' <<< "$running"; then
        what="linking with link-time optimisation"
    elif grep -qE '^(cc1plus|cc1)' <<< "$running"; then
        what="compiling"
    else
        what="working"
    fi
    echo "   $(((SECONDS - started) / 60)) min: $what, ${step:-[0/?]} steps done"
done
if ! wait "$build_pid"; then
    grep -E -A5 'error:|FAILED:' "$BUILD_LOG" | head -n 60
    echo "The build failed; the whole output is in $BUILD_LOG." >&2
    exit 1
fi
echo "Built in $(((SECONDS - started) / 60)) min."
# GCC's link-time optimiser reports how it split its work ("lto-wrapper: warning: using serial
# compilation of N LTRANS jobs" and a note after it): about build speed, not about the product.
lto_notes="$(grep -c 'lto-wrapper: \(warning\|note\)' "$BUILD_LOG" || true)"
# Our own code builds without warnings. The link-time optimiser sees JUCE's sources too, and GCC's
# buffer checks flag a few lengths there that it cannot bound (in JUCE's copy of the VST3 SDK): they
# are named apart, so that they are not taken for faults of the product.
warnings="$(grep 'warning:' "$BUILD_LOG" | grep -v 'lto-wrapper' || true)"
own_warnings="$(grep -c "^$PWD/[^:]*:[0-9]*:[0-9]*: warning:" <<< "$warnings" || true)"
other_warnings="$(grep -c 'warning:' <<< "$warnings" || true)"
other_warnings=$((other_warnings - own_warnings))
if [ "$lto_notes" -gt 0 ]; then
    echo "The log has $lto_notes notes of the link-time optimiser about how it split its work: they concern build speed only."
fi
if [ "$other_warnings" -gt 0 ]; then
    echo "The log has $other_warnings warnings of the compiler's checks on JUCE's own sources, not on the plug-in's code."
fi
if [ "$own_warnings" -gt 0 ]; then
    echo "The log has $own_warnings compiler warnings on the plug-in's code: grep warning: $BUILD_LOG"
fi
echo

echo "== Installing ($SCOPE)"
SUDO=""
if [ "$SCOPE" = "system" ] && [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO cmake --install "$BUILD_DIR" --strip

# Where the install put the bundles: the folders the build's cache names (relative ones lie below the
# prefix).
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt"; }
PREFIX="$(cache_value CMAKE_INSTALL_PREFIX)"
below_prefix() { case "$1" in /*) echo "$1" ;; *) echo "$PREFIX/$1" ;; esac; }
LV2_DIR="$(below_prefix "$(cache_value SKYLOOP_INSTALL_LV2_DIR)")"
VST3_DIR="$(below_prefix "$(cache_value SKYLOOP_INSTALL_VST3_DIR)")"
echo "LV2:        $LV2_DIR/$LV2_BUNDLE (with the user guides in \"User Guides\")"
echo "VST3:       $VST3_DIR/$VST3_BUNDLE (with the user guides in Contents/Resources/User Guides)"
echo "Standalone: $PREFIX/bin/t226-skyloop (desktop entry \"T226 Skyloop\"; guides in $PREFIX/share/t226-skyloop/User Guides)"

# An older main job copied the guides into the documents folder, where the menu looks first: say so,
# so that an old copy is not mistaken for the new guide.
DOCUMENT_GUIDES="$("$BUILD_DIR/tools/guide/SkyloopGuideTool" --guides-folder)"
for guide in "T226 Skyloop User Guide-EN.pdf" "T226 Skyloop User Guide-EN_D.pdf"; do
    if [ -f "$DOCUMENT_GUIDES/$guide" ] && ! cmp -s "$DOCUMENT_GUIDES/$guide" "$BUILD_DIR/guide/$guide"; then
        echo "Note: \"$DOCUMENT_GUIDES/$guide\" is an older copy; the menu opens it before the installed one (delete it to use the new guide)."
    fi
done

echo
echo "== Rendering a demo signal through the installed plug-ins"
DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
"$VALIDATOR" --generate "$DEMO_DIR/demo-in.wav" --seconds 3 --rate 48000 > "$DEMO_DIR/generate.txt"

# One render: the validator's report goes into the demo folder, its latency and levels to the screen.
render() {
    local name="$1" label="$2"
    shift 2
    if ! "$VALIDATOR" "$@" --render "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-$name.wav" > "$DEMO_DIR/$name.txt" 2>&1; then
        cat "$DEMO_DIR/$name.txt"
        echo "The $label render failed." >&2
        exit 1
    fi
    echo "-- $label"
    grep -E '^(latency|input|output):' "$DEMO_DIR/$name.txt" | sed 's/^/   /'
}
render lv2 "LV2 (float)" --format lv2 --plugin "$LV2_DIR/$LV2_BUNDLE"
render vst3 "VST3 (float)" --format vst3 --plugin "$VST3_DIR/$VST3_BUNDLE"
render vst3-double "VST3 (double)" --format vst3 --plugin "$VST3_DIR/$VST3_BUNDLE" --double

# The verdict. At the factory settings the make-up gain keeps the level, so every channel's RMS stays
# within MAX_LEVEL_CHANGE_DB of the input's; the three renders are the same processing, so they agree
# (never to the sample: the band updates follow the wall clock with a random jitter, so the settled
# part is judged by the RMS of the difference, at least RMS_DIFFERENCE_DB below the signal, as the
# Ardour check does); every format reports the same latency and the validator's compensation lines
# the output up with the input (no lag left).
MAX_LEVEL_CHANGE_DB=1.5
RMS_DIFFERENCE_DB=-40
problems=()
rms_of() { sed -n "s/^$1: *//p" "$2" | grep -o 'rms [-0-9.]*' | awk '{print $2}'; }
for name in lv2 vst3 vst3-double; do
    report="$DEMO_DIR/$name.txt"
    grep -q 'NON-FINITE' "$report" && problems+=("$name: samples that are not numbers")
    paste <(rms_of input "$report") <(rms_of output "$report") | while read -r in out; do
        awk -v i="$in" -v o="$out" -v m="$MAX_LEVEL_CHANGE_DB" 'BEGIN { d = o - i; exit !(d <= m && d >= -m) }' \
            || echo "$name: the level moved from $in to $out dBFS RMS"
    done > "$DEMO_DIR/levels.txt"
    while IFS= read -r line; do problems+=("$line"); done < "$DEMO_DIR/levels.txt"
done
latencies="$(sed -n 's/^latency: *\([0-9]*\).*/\1/p' "$DEMO_DIR"/lv2.txt "$DEMO_DIR"/vst3.txt "$DEMO_DIR"/vst3-double.txt | sort -u)"
[ "$(printf '%s\n' "$latencies" | wc -l)" -eq 1 ] || problems+=("the formats report different latencies: $(echo $latencies)")
for other in vst3 vst3-double; do
    "$VALIDATOR" --compare "$DEMO_DIR/demo-out-lv2.wav" "$DEMO_DIR/demo-out-$other.wav" --skip 24000 --max-difference-db 6 \
        --max-rms-difference-db "$RMS_DIFFERENCE_DB" > "$DEMO_DIR/compare-$other.txt" 2>&1 \
        || problems+=("lv2 and $other differ by more than $RMS_DIFFERENCE_DB dB ($DEMO_DIR/compare-$other.txt)")
done
"$VALIDATOR" --compare "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-lv2.wav" --max-difference-db 0 > "$DEMO_DIR/compare-input.txt" 2>&1 || true
lag="$(sed -n 's/.*best alignment: lag \(-\{0,1\}[0-9]*\) samples.*/\1/p' "$DEMO_DIR/compare-input.txt")"
[ "$lag" = "0" ] || problems+=("the output is ${lag:-?} samples away from the input: the latency is not compensated")

echo
echo "== Verdict"
if [ "${#problems[@]}" -eq 0 ]; then
    echo "Levels as expected: every channel within $MAX_LEVEL_CHANGE_DB dB of the input, the three renders alike (their difference $((-RMS_DIFFERENCE_DB)) dB or more below the signal)."
    echo "Latency as expected: $latencies samples in every format, compensated (the output lines up with the input)."
    echo "The rendered files and the full reports are in $DEMO_DIR."
else
    echo "The demo did NOT come out as expected:"
    printf '  - %s\n' "${problems[@]}"
    echo "The rendered files and the full reports are in $DEMO_DIR."
    exit 1
fi

cat <<INFO

== Done
Hosts find the plug-ins in $LV2_DIR and $VST3_DIR (LV2 URI https://korvane-lumet.com/plugins/t226-skyloop).
The Standalone application needs a display: start "T226 Skyloop" from the desktop's menu, or
    "$PREFIX/bin/t226-skyloop"
On a machine without a display it runs under a virtual one (the editor needs a large screen):
    xvfb-run -a -s "-screen 0 1920x1080x24" "$PREFIX/bin/t226-skyloop"
(xvfb-run is in the package xvfb.)
To remove everything the install put in place: xargs -d '\n' rm -f < "$BUILD_DIR/install_manifest.txt"
INFO
