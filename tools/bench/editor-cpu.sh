#!/usr/bin/env bash
# CPU of the Standalone's editor at rest, per view and size, for one or more builds side by side:
# every build runs at the same time on one virtual display, in the same view and at the same size,
# and each process's CPU time (user + system, from /proc) is read over the same interval.
#
#   tools/bench/editor-cpu.sh [--seconds N] [--display :N] NAME=STANDALONE [NAME=STANDALONE ...]
#
# Prints one row per size and view: % of one core per build, and the load average at the time.
# Needs Xvfb, xdotool and xprop. Each build gets a private home and documents folder (removed at the
# end), so it opens at the design size on the EQ page's spectrum view, as on a first start.
set -euo pipefail

seconds=20
display=":107"
builds=()

while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --display) display="$2"; shift 2 ;;
        *=*) builds+=("$1"); shift ;;
        *) echo "usage: $0 [--seconds N] [--display :N] NAME=STANDALONE ..." >&2; exit 2 ;;
    esac
done

[ ${#builds[@]} -gt 0 ] || { echo "no build given" >&2; exit 2; }

export DISPLAY="$display"
work=$(mktemp -d)
pids=()
xvfb=""

cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A screen wide enough for two editors at 1728 x 908 side by side.
Xvfb "$display" -screen 0 3600x2000x24 -noreset >/dev/null 2>&1 &
xvfb=$!
sleep 2

# No window manager: JUCE still asks for these atoms.
for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_STATE _NET_WM_STATE _NET_WM_WINDOW_TYPE _NET_WM_NAME \
            _NET_SUPPORTED _NET_ACTIVE_WINDOW _NET_WM_PID _NET_FRAME_EXTENTS _MOTIF_WM_HINTS; do
    xprop -root -f "$atom" 32c -set "$atom" 0 2>/dev/null || true
done

# The Standalone's window frame around the editor: JUCE's title bar and the muted-input notice.
frameLeft=4
frameTop=60
frameWidth=8
frameHeight=64

cpuTicks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Clicks a point given in design units (931 x 489) of the editor of window $1 at width $2.
clickDesign()
{
    local window=$1 width=$2 x=$3 y=$4 wx wy
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=' | sed 's/^/w/')"
    xdotool mousemove $((wX + frameLeft + x * width / 931)) $((wY + frameTop + y * width / 931)) click 1
    sleep 0.4
}

views=("bars" "response" "sliders" "drive")
sizes=("931x489" "1728x908")

printf '| size | view |'
for b in "${builds[@]}"; do printf ' %s %% |' "${b%%=*}"; done
printf ' load |\n|---|---|'
for b in "${builds[@]}"; do printf -- '---:|'; done
printf -- '---:|\n'

for size in "${sizes[@]}"; do
    width=${size%x*}
    height=${size#*x}

    for view in "${views[@]}"; do
        pids=()
        windows=()
        column=0

        for b in "${builds[@]}"; do
            home="$work/${b%%=*}-$size-$view"
            mkdir -p "$home"
            HOME="$home" SKYLOOP_DOCUMENTS_DIR="$home" "${b#*=}" >/dev/null 2>&1 &
            pid=$!
            pids+=("$pid")
            window=""

            for _ in $(seq 1 100); do
                window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
                [ -n "$window" ] && break
                sleep 0.2
            done

            [ -n "$window" ] || { echo "no window for ${b%%=*}" >&2; exit 1; }
            windows+=("$window")
            xdotool windowmove "$window" $((column * 1800)) 0
            xdotool windowsize "$window" $((width + frameWidth)) $((height + frameHeight))
            column=$((column + 1))
        done

        sleep 2

        for window in "${windows[@]}"; do
            case "$view" in
                bars) ;;
                response) clickDesign "$window" "$width" 200 66 ;;
                sliders) clickDesign "$window" "$width" 200 66; clickDesign "$window" "$width" 200 66 ;;
                drive) clickDesign "$window" "$width" 857 208 ;;
            esac
        done

        # Away from every window; the help text and the value boxes fade first.
        xdotool mousemove 3590 1990
        sleep 7

        start=()
        for pid in "${pids[@]}"; do start+=("$(cpuTicks "$pid")"); done
        sleep "$seconds"
        printf '| %s | %s |' "$size" "$view"
        i=0
        for pid in "${pids[@]}"; do
            end=$(cpuTicks "$pid")
            awk -v t=$((end - ${start[$i]})) -v s="$seconds" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf " %.1f |", 100 * t / hz / s }'
            i=$((i + 1))
        done
        printf ' %s |\n' "$(cut -d' ' -f1 /proc/loadavg)"

        for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
        for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
        pids=()
    done
done
