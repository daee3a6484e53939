#!/usr/bin/env bash
# Ardour 7, headless (ardour7-lua, Dummy backend), loads the plug-in, records a sine sweep through
# it and bounces the recording through it offline; the result must match what SkyloopValidator
# renders from the same recording. SKYLOOP_KEEP_WORK=1 keeps the work folder for a look. Exits 77 (CTest's skip code) only when Ardour is not installed.
#
#   ardour-check.sh <LV2|VST3> <bundle> <plug-in URI or VST3 name> <SkyloopValidator>
set -uo pipefail

FORMAT="$1"
BUNDLE="$(cd "$2" && pwd)"
PLUGIN="$3"
VALIDATOR="$4"
HERE="$(cd "$(dirname "$0")" && pwd)"

if ! command -v ardour7-lua >/dev/null 2>&1; then
    echo "SKIP: ardour7-lua is not installed (tools/install-deps.sh installs the ardour package)"
    exit 77
fi

WORK="$(mktemp -d)"
[ "${SKYLOOP_KEEP_WORK:-0}" = 1 ] && echo "work folder: $WORK" || trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*"
    [ -s "$WORK/ardour.log" ] && { echo "--- ardour.log"; grep -v '^MIDI Clock\|^MTC in' "$WORK/ardour.log" | tail -n 30; }
    exit 1
}

# Ardour writes its configuration into HOME; only our bundle is visible to it.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share" \
       XDG_CACHE_HOME="$WORK/home/.cache" SKYLOOP_DOCUMENTS_DIR="$WORK/documents"
mkdir -p "$HOME/.lv2" "$HOME/.vst3" "$SKYLOOP_DOCUMENTS_DIR"

if [ "$FORMAT" = "LV2" ]; then
    ln -s "$BUNDLE" "$HOME/.lv2/$(basename "$BUNDLE")"
    export LV2_PATH="$HOME/.lv2"
else
    ln -s "$BUNDLE" "$HOME/.vst3/$(basename "$BUNDLE")"
    export VST3_PATH="$HOME/.vst3"
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$HOME/.vst3/$(basename "$BUNDLE")" \
        >"$WORK/scan.log" 2>&1 || { cat "$WORK/scan.log"; fail "Ardour's VST3 scanner rejected the bundle"; }
fi

SKYLOOP_FORMAT="$FORMAT" SKYLOOP_PLUGIN="$PLUGIN" SKYLOOP_SESSION_DIR="$WORK/session" SKYLOOP_SECONDS=3 \
    timeout 240 ardour7-lua "$HERE/ardour-bounce.lua" >"$WORK/ardour.log" 2>&1 </dev/null || fail "ardour7-lua failed"
grep -q '^bounced' "$WORK/ardour.log" || fail "Ardour did not finish the bounce"
grep '^plug-in:\|^recorded:' "$WORK/ardour.log"

AUDIO="$WORK/session/interchange/session/audiofiles"
for name in raw processed; do
    [ -f "$AUDIO/$name%L.wav" ] && [ -f "$AUDIO/$name%R.wav" ] || fail "no $name bounce in $AUDIO"
    sox -V1 -M "$AUDIO/$name%L.wav" "$AUDIO/$name%R.wav" -e floating-point -b 32 "$WORK/$name.wav" || fail "sox could not join $name"
done

"$VALIDATOR" --levels "$WORK/processed.wav" --min-peak-db -40 >/dev/null || fail "Ardour's bounce through the plug-in is silent"
"$VALIDATOR" --format "$(echo "$FORMAT" | tr '[:upper:]' '[:lower:]')" --plugin "$BUNDLE" \
    --render "$WORK/raw.wav" "$WORK/ours.wav" >"$WORK/render.log" 2>&1 || { cat "$WORK/render.log"; fail "our render failed"; }
grep '^latency:' "$WORK/render.log"
# Ardour fades the plug-in in at the start of its bounce, and two renders of this chain are never
# sample-identical (its band updates follow the wall clock with a random jitter: single samples up
# to about -31 dBFS apart on this full-scale sweep, the whole about -50 dB), so the settled part
# is judged by the RMS of the difference (-40 dB relative); single samples only by a gross limit.
"$VALIDATOR" --compare "$WORK/ours.wav" "$WORK/processed.wav" --skip 24000 --max-difference-db 6 --max-rms-difference-db -40 \
    || fail "Ardour's bounce differs from our own render"
echo "PASS: Ardour bounced the $FORMAT as our own host renders it"
