# shellcheck shell=bash
# What the jalv checks share, sourced by them: the tools they need, the private folders and JACK
# server a run uses, and the logs a failure shows. Uses the caller's WORK, SERVER, BUNDLE, VALIDATOR
# and fail(); sets JACKD_PID.

# Exits 77 (CTest's skip code) when one of the named tools is not installed.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (tools/install-deps.sh installs it)"
            exit 77
        fi
    done
}

# The end of each log the run wrote, for a failure's message.
show_logs() {
    for log in jackd jalv play record; do
        [ -s "$WORK/$log.log" ] && { echo "--- $log.log"; tail -n 20 "$WORK/$log.log"; }
    done
}

# Only our bundle is visible and nothing is written into the user's folders; then writes the test
# signal (in.wav, 2 s) and starts the JACK server on the dummy driver (no sound card).
start_session() {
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
}
