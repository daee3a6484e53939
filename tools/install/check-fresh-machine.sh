#!/usr/bin/env bash
# A fresh Debian 12: installs the package into a clean bookworm root with apt (its dependencies come
# from Debian's archive), then loads the installed LV2 in jalv with its editor open on a virtual
# display, chooses User Guide > Print Mode > English from the editor's menu and keeps pictures of
# what happened. The root has no documents-folder copy of the guide, so the menu can only find the
# one inside the bundle; without a PDF viewer the editor's dialog names the file it found.
#   sudo tools/install/check-fresh-machine.sh <package.deb> [<root folder>]
# The root folder (default /srv/skyloop-fresh) is made with debootstrap when it does not exist yet;
# the pictures (PNG) and logs land in <root folder>/check/. /proc, /sys and /dev are mounted for the
# run and unmounted on the way out, also after a failure; the programs it started are ended by their
# process ids.
set -euo pipefail

deb="$(realpath "$1")"
root="$(realpath -m "${2:-/srv/skyloop-fresh}")"
mirror="${SKYLOOP_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
display=":${SKYLOOP_CHECK_DISPLAY:-77}"
uri="https://korvane-lumet.com/plugins/t226-skyloop"

[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap, chroot, mounts)"; exit 1; }
[ -f "$deb" ] || { echo "no package at $deb"; exit 1; }
command -v convert > /dev/null || { echo "needs ImageMagick's convert on this machine"; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
    command -v debootstrap > /dev/null || apt-get install -y debootstrap
    debootstrap --variant=minbase bookworm "$root" "$mirror"
fi

mounted=()
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${started[@]}"; do # /dev stays busy until they are gone
        for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || umount -l "${mounted[i]}"; done
}
trap cleanup EXIT
mount_at() { # <folder in the root> <mount's arguments before the target>
    local target="$root/$1"
    shift
    mount "$@" "$target"
    mounted+=("$target")
}
mount_at proc -t proc proc
mount_at sys -t sysfs sys
mount_at dev --bind /dev
mount_at dev/pts --bind /dev/pts
cp /etc/resolv.conf "$root/etc/resolv.conf"

in_root() { chroot "$root" env HOME=/root DISPLAY="$display" DEBIAN_FRONTEND=noninteractive "$@"; }

# The package first, on the bare system, with only what it depends on; then the host side of the
# check: a virtual display, JACK without a sound card, jalv and the tools to drive the display.
check="$root/check"
mkdir -p "$check"
cp "$deb" "$check/"
in_root apt-get update -q
in_root apt-get install -y -q --no-install-recommends "/check/$(basename "$deb")" | tee "$check/install.log"
in_root apt-get install -y -q --no-install-recommends xvfb xauth xdotool x11-apps jalv jackd2 > "$check/host-tools.log"

echo "== The guides the package installed"
in_root dpkg -L t226-skyloop | grep 'User Guides/'
echo "== Guides in the documents folder before the run (none expected)"
in_root find /root -name '*.pdf' | grep . || echo "(none)"

start() { # <log> <program> [arguments]: runs it in the root in the background and keeps its id
    local log="$1"
    shift
    # chroot and env exec the program, so the id is the program's own (a function would fork).
    chroot "$root" env HOME=/root DISPLAY="$display" "$@" > "$check/$log" 2>&1 &
    started+=("$!")
}
start xvfb.log Xvfb "$display" -screen 0 1920x1080x24
sleep 2
start jackd.log jackd --no-realtime -d dummy -r 48000 -p 512
sleep 2
start jalv.log jalv.gtk3 "$uri"
sleep 12

shot() { in_root xwd -root -silent | convert xwd:- -crop 1400x700+0+0 "$check/$1.png"; }
window="$(in_root xdotool search --name 'T226 Skyloop' | tail -1)"
[ -n "$window" ] || { echo "jalv opened no editor window"; cat "$check/jalv.log"; exit 1; }
in_root xdotool windowmove --sync "$window" 0 0
eval "$(in_root xdotool getwindowgeometry --shell "$window")"
shot editor

# The menu button is the editor's top-right control (design size 931 x 489; jalv's menu bar above
# it); its menu opens below it, each submenu to the right of its item.
button_x=$((WIDTH - 17))
button_y=$((HEIGHT - 489 + 13))
in_root xdotool mousemove "$button_x" "$button_y" click 1
sleep 2
in_root xdotool mousemove $((button_x + 56)) $((button_y + 33)) # User Guide
sleep 1.5
in_root xdotool mousemove $((button_x + 206)) $((button_y + 33)) # Print Mode
sleep 1.5
shot menu
in_root xdotool mousemove $((button_x + 318)) $((button_y + 33)) click 1 # English
sleep 12
shot after-choice

echo "== Pictures: $check/editor.png, menu.png, after-choice.png (the dialog names the guide's path)"
echo "== Guides in the documents folder after the run (none expected)"
in_root find /root -name '*.pdf' | grep . || echo "(none)"
