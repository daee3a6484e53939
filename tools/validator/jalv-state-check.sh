#!/usr/bin/env bash
# Loads each saved LV2 state of a folder (jalv -l, as jalv restores a session) into the LV2 bundle
# in jalv on a private JACK server, plays a test signal through it and compares the output level
# with the plug-in's defaults: a state whose folder name starts with "valid-" must apply (it turns
# MainOut down by 24 dB), every other one is damaged and must be refused whole (the defaults' level),
# and jalv must keep running either way. Exits 77 (CTest's skip code) only when a tool is missing.
#
# On a loaded machine the dummy driver's cycles overrun; what that did to the check, and is no fault
# of the plug-in's, is kept out: jack-record gets a ring buffer of seconds (its default of 4096
# frames overflowed), and the signal is connected only once jalv's client is active (its ports
# appear before it activates; a connection made then fails and the run heard silence). What would
# be the plug-in's fault still fails: jalv that stops, a state applied wrongly, and any step that
# does not end in time (jalv's processing or its exit), which fails with every thread's stack of
# jalv (gdb) so that the place it hangs is named.
#
#   jalv-state-check.sh <bundle.lv2> <plug-in URI> <SkyloopValidator> <folder of state folders>
set -uo pipefail

BUNDLE="$1"
URI="$2"
VALIDATOR="$3"
STATES="$4"

# shellcheck source=tools/validator/jalv-session.sh
source "$(dirname "$0")/jalv-session.sh"
require_tools jackd jalv jack-play jack-record jack_lsp jack_connect jack_disconnect timeout

WORK="$(mktemp -d)"
SERVER="skyloop-jalv-states-$$"
JACKD_PID=""
JALV_PID=""

# Every thread's stack of the running jalv, when gdb is there to take it.
jalv_stacks() {
    [ -n "$JALV_PID" ] && command -v gdb >/dev/null 2>&1 || return 0
    echo "--- jalv's threads"
    timeout 60 gdb -p "$JALV_PID" -batch -ex "thread apply all bt" 2>/dev/null | grep -E '^(Thread|#)'
}

# Ends jalv: closing its standard input and SIGTERM let it exit on its own, which must happen in
# time (an exit that waits on the plug-in's processing or teardown is a hang); SIGKILL only after.
stop_jalv() {
    exec 3>&- 2>/dev/null || true
    [ -n "$JALV_PID" ] || return 0
    kill "$JALV_PID" 2>/dev/null
    local waited=0
    while kill -0 "$JALV_PID" 2>/dev/null && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    if kill -0 "$JALV_PID" 2>/dev/null; then
        local pid="$JALV_PID"
        jalv_stacks
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        JALV_PID=""
        fail "jalv did not exit within 30 s of SIGTERM"
    fi
    wait "$JALV_PID" 2>/dev/null
    JALV_PID=""
}

cleanup() {
    exec 3>&- 2>/dev/null || true
    [ -n "$JALV_PID" ] && kill -9 "$JALV_PID" 2>/dev/null && wait "$JALV_PID" 2>/dev/null
    [ -n "$JACKD_PID" ] && kill "$JACKD_PID" 2>/dev/null && wait "$JACKD_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    # A JACK server stopped by a signal from outside (another job on the machine) is no fault of the
    # plug-in's: say so, so that such a run is not mistaken for one.
    if [ -n "$JACKD_PID" ] && ! kill -0 "$JACKD_PID" 2>/dev/null; then
        echo "(the JACK server is gone: $(grep -m 1 'caught signal' "$WORK/jackd.log" || echo 'it stopped'))"
    fi
    jalv_stacks
    show_logs
    exit 1
}

start_session

# Runs jalv (with the state folder $1, if given), plays the signal through it and sets PEAK to the
# output's loudest peak in dBFS. Fails the check on anything that is jalv's or the plug-in's doing.
peak_through() {
    local name="${1:+$(basename "$1")}"
    name="${name:-defaults}"
    rm -f "$WORK/out.wav" "$WORK/jalv.in"
    mkfifo "$WORK/jalv.in"
    PEAK=""

    # jalv quits at the end of its standard input: a FIFO held open here keeps it running.
    jalv -x -n fx ${1:+-l "$1"} "$URI" <"$WORK/jalv.in" >"$WORK/jalv.log" 2>&1 &
    JALV_PID=$!
    exec 3>"$WORK/jalv.in"

    # The client is active once a connection from its output can be made (up to 30 s: loading and
    # applying a state under load).
    local active=0
    for _ in $(seq 300); do
        kill -0 "$JALV_PID" 2>/dev/null || fail "jalv stopped before it became active ($name)"
        if jack_connect fx:audio_out_1 system:playback_1 >/dev/null 2>&1; then
            jack_disconnect fx:audio_out_1 system:playback_1 >/dev/null 2>&1
            active=1
            break
        fi
        sleep 0.1
    done
    [ $active = 1 ] || fail "jalv's client did not become active within 30 s ($name)"

    # Three seconds of recording and two of playing take far less than a minute even on a loaded
    # machine; more means that the graph stopped, which jalv's stacks then show.
    timeout 60 jack-record -b 262144 -p 'fx:audio_out_%d' -n 2 -t 3 "$WORK/out.wav" >"$WORK/record.log" 2>&1 &
    local record_pid=$!
    sleep 0.3
    JACK_PLAY_CONNECT_TO='fx:audio_in_%d' timeout 60 jack-play "$WORK/in.wav" >"$WORK/play.log" 2>&1
    local played=$?
    wait "$record_pid"
    local recorded=$?
    [ $played = 124 ] && fail "jack-play did not end within 60 s ($name)"
    [ $recorded = 124 ] && fail "jack-record did not end within 60 s ($name)"
    [ $played = 0 ] || fail "jack-play failed ($name)"
    [ $recorded = 0 ] || fail "jack-record failed ($name)"
    kill -0 "$JALV_PID" 2>/dev/null || fail "jalv stopped while audio ran ($name)"
    stop_jalv

    # --min-peak-db far above any level makes the validator print the loudest peak.
    PEAK="$("$VALIDATOR" --levels "$WORK/out.wav" --min-peak-db 1000 | sed -n 's/^loudest peak \(.*\) dBFS is below.*/\1/p')"
    [ -n "$PEAK" ] || fail "no level measured ($name)"
}

within() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'; }

peak_through ""
defaults="$PEAK"
echo "defaults: loudest peak $defaults dBFS"
[ "$(awk -v p="$defaults" 'BEGIN { print (p > -40) }')" = 1 ] || fail "no audio came out of the plug-in at its defaults"

status=0

for state in "$STATES"/*/; do
    state="${state%/}"
    name="$(basename "$state")"
    peak_through "$state"
    peak="$PEAK"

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
