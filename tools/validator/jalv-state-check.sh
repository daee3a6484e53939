#!/usr/bin/env bash
# Loads each saved LV2 state of a folder (jalv -l, as jalv restores a session) into the LV2 bundle
# in jalv on a private JACK server, plays a test signal through it and compares the output level
# with the plug-in's defaults: a state whose folder name starts with "valid-" must apply (it turns
# MainOut down by 24 dB), every other one is damaged and must be refused whole (the defaults' level),
# and jalv must keep running either way. Exits 77 (CTest's skip code) only when a tool is missing.
#
#   jalv-state-check.sh <bundle.lv2> <plug-in URI> <SkyloopValidator> <folder of state folders>
set -uo pipefail

BUNDLE="$1"
URI="$2"
VALIDATOR="$3"
STATES="$4"

for tool in jackd jalv jack-play jack-record jack_lsp; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
        exit 77
    fi
done

WORK="$(mktemp -d)"
SERVER="skyloop-jalv-states-$$"
JACKD_PID=""
JALV_PID=""

stop_jalv() {
    exec 3>&- 2>/dev/null || true
    [ -n "$JALV_PID" ] && kill "$JALV_PID" 2>/dev/null && wait "$JALV_PID" 2>/dev/null
    JALV_PID=""
}

cleanup() {
    stop_jalv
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
export SKYLOOP_DOCUMENTS_DIR="$WORK/home/Documents"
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

# Runs jalv (with the state folder $1, if given), plays the signal through it and prints the
# output's loudest peak in dBFS.
peak_through() {
    local name="${1:+$(basename "$1")}"
    rm -f "$WORK/out.wav" "$WORK/jalv.in"
    mkfifo "$WORK/jalv.in"

    # jalv quits at the end of its standard input: a FIFO held open here keeps it running.
    jalv -x -n fx ${1:+-l "$1"} "$URI" <"$WORK/jalv.in" >"$WORK/jalv.log" 2>&1 &
    JALV_PID=$!
    exec 3>"$WORK/jalv.in"

    for _ in $(seq 100); do
        jack_lsp 2>/dev/null | grep -q '^fx:audio_out_2$' && break
        kill -0 "$JALV_PID" 2>/dev/null || fail "jalv stopped before its ports appeared (${name:-defaults})"
        sleep 0.1
    done

    jack-record -p 'fx:audio_out_%d' -n 2 -t 3 "$WORK/out.wav" >"$WORK/record.log" 2>&1 &
    local record_pid=$!
    sleep 0.3
    JACK_PLAY_CONNECT_TO='fx:audio_in_%d' jack-play "$WORK/in.wav" >"$WORK/play.log" 2>&1 || fail "jack-play failed"
    wait "$record_pid" || fail "jack-record failed"
    kill -0 "$JALV_PID" 2>/dev/null || fail "jalv stopped while audio ran (${name:-defaults})"
    stop_jalv

    # --min-peak-db far above any level makes the validator print the loudest peak.
    "$VALIDATOR" --levels "$WORK/out.wav" --min-peak-db 1000 | sed -n 's/^loudest peak \(.*\) dBFS is below.*/\1/p'
}

within() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'; }

defaults="$(peak_through "")"
[ -n "$defaults" ] || fail "no level measured at the defaults"
echo "defaults: loudest peak $defaults dBFS"
[ "$(awk -v p="$defaults" 'BEGIN { print (p > -40) }')" = 1 ] || fail "no audio came out of the plug-in at its defaults"

status=0

for state in "$STATES"/*/; do
    state="${state%/}"
    name="$(basename "$state")"
    peak="$(peak_through "$state")"
    [ -n "$peak" ] || fail "no level measured for $name"

    case "$name" in
        valid-*) expected="$(awk -v p="$defaults" 'BEGIN { print p - 24 }')"; what="applied (MainOut -24 dB)" ;;
        *) expected="$defaults"; what="refused (the defaults' level)" ;;
    esac

    if within "$peak" "$expected" 1.5; then
        echo "PASS: $name: loudest peak $peak dBFS, $what"
    else
        echo "FAIL: $name: loudest peak $peak dBFS, expected $expected dBFS: $what"
        status=1
    fi
done

exit $status
