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

# shellcheck source=tools/validator/jalv-session.sh
source "$(dirname "$0")/jalv-session.sh"
require_tools jackd jalv jack-play jack-record jack_lsp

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
    show_logs
    exit 1
}

start_session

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
