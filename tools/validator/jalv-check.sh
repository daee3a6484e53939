#!/usr/bin/env bash
# Loads the LV2 bundle in jalv on a private JACK server (dummy driver, no sound card), plays a test
# signal through it with jack-play, records the plug-in's output with jack-record and checks that
# audio came out. Exits 77 (CTest's skip code) only when jackd or jalv is not installed.
#
#   jalv-check.sh <bundle.lv2> <plug-in URI> <SkyloopValidator>
set -uo pipefail

BUNDLE="$1"
URI="$2"
VALIDATOR="$3"

for tool in jackd jalv jack-play jack-record jack_lsp; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
        exit 77
    fi
done

WORK="$(mktemp -d)"
SERVER="skyloop-jalv-$$"
JACKD_PID=""
JALV_PID=""

cleanup() {
    exec 3>&- 2>/dev/null || true
    [ -n "$JALV_PID" ] && kill "$JALV_PID" 2>/dev/null && wait "$JALV_PID" 2>/dev/null
    [ -n "$JACKD_PID" ] && kill "$JACKD_PID" 2>/dev/null && wait "$JACKD_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in jackd jalv play record; do
        [ -s "$WORK/$log.log" ] && { echo "--- $log.log"; tail -n 20 "$WORK/$log.log"; }
    done
    exit 1
}

# Only our bundle is visible, and nothing is written into the user's folders.
mkdir -p "$WORK/home" "$WORK/lv2"
ln -s "$(cd "$BUNDLE" && pwd)" "$WORK/lv2/$(basename "$BUNDLE")"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
export LV2_PATH="$WORK/lv2"
export JACK_DEFAULT_SERVER="$SERVER" JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1

"$VALIDATOR" --generate "$WORK/in.wav" --seconds 2 --rate 48000 >/dev/null || fail "cannot write the test signal"

jackd -n "$SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$WORK/jackd.log" 2>&1 &
JACKD_PID=$!

for _ in $(seq 100); do
    jack_lsp >/dev/null 2>&1 && break
    kill -0 "$JACKD_PID" 2>/dev/null || fail "jackd stopped"
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || fail "jackd did not start"

# jalv quits at the end of its standard input: a FIFO held open by this script keeps it running.
mkfifo "$WORK/jalv.in"
jalv -x -n fx "$URI" <"$WORK/jalv.in" >"$WORK/jalv.log" 2>&1 &
JALV_PID=$!
exec 3>"$WORK/jalv.in"

for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -q '^fx:audio_out_2$' && break
    kill -0 "$JALV_PID" 2>/dev/null || fail "jalv stopped before its ports appeared"
    sleep 0.1
done
jack_lsp 2>/dev/null | grep -q '^fx:audio_in_1$' || fail "jalv shows no fx:audio_in_1 port"
echo "jalv loaded $URI; ports: $(jack_lsp 2>/dev/null | grep '^fx:' | tr '\n' ' ')"

jack-record -p 'fx:audio_out_%d' -n 2 -t 4 "$WORK/out.wav" >"$WORK/record.log" 2>&1 &
RECORD_PID=$!
sleep 0.3
JACK_PLAY_CONNECT_TO='fx:audio_in_%d' jack-play "$WORK/in.wav" >"$WORK/play.log" 2>&1 || fail "jack-play failed"
wait "$RECORD_PID" || fail "jack-record failed"
kill -0 "$JALV_PID" 2>/dev/null || fail "jalv stopped while audio ran"

echo "input:  $("$VALIDATOR" --levels "$WORK/in.wav")"
echo "output: $("$VALIDATOR" --levels "$WORK/out.wav")"
"$VALIDATOR" --levels "$WORK/out.wav" --min-peak-db -40 >/dev/null || fail "no audio came out of the plug-in in jalv"
echo "PASS: jalv passed audio through the LV2"
