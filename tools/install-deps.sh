#!/usr/bin/env bash
# Installs the Debian 12 packages a job needs, one list per purpose:
#   tools/install-deps.sh main    what the main job needs: build the plug-in and its guide, install
#                                 them, render the demo (tools/main-job.sh)
#   tools/install-deps.sh         the main job's packages and what only the tests use: test and
#                                 benchmark libraries, the hosts, the sanitizer and format tools,
#                                 the PDF checks (tools/run-tests.sh)
set -euo pipefail

PURPOSE="${1:-tests}"
case "$PURPOSE" in
    main | tests) ;;
    *) echo "usage: $0 [main|tests]" >&2; exit 2 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive

# The build: compilers, JUCE and the libraries its modules use. fonts-dejavu-core is the system's
# sans-serif, which JUCE uses wherever the embedded font is not installed (the Standalone's own
# windows). fonts-noto-core, fonts-noto-cjk and fonts-symbola give the plug-in system faces for the
# scripts its embedded face lacks (Arabic, Hebrew, Thai, CJK, emoji in outline), which preset names
# may use. weasyprint renders the user guide from its HTML source.
MAIN_PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source juce-modules-source-data
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
    libgtk-3-dev libcurl4-openssl-dev libwebkit2gtk-4.0-dev
    fonts-dejavu-core fonts-noto-core fonts-noto-cjk fonts-symbola
    weasyprint
)

# The tests: GoogleTest and the benchmarks, the hosts (jalv on JACK, Ardour) and their audio tools,
# a virtual display, clang with its sanitizer runtimes and clang-format, git for the format check's
# file list, lv2-dev and sordi (sord_validate) for the metadata validator, liblilv-dev for the host benchmark, poppler-utils to read the rendered guide back,
# python3-fonttools for the embedded face's generator (tools/fonts/make-fonts.py), libfuse3-dev and
# fuse3 for the tests' fault-injecting file system (tools/faultfs); xdotool, xprop (x11-xserver-utils),
# xwd (x11-apps) and imagemagick drive and capture the Standalone on a virtual display
# (tools/bench/editor-cpu.sh, checks by eye); trash-cli and libglib2.0-bin (gio) with gvfs and dbus
# (gio's trash listing runs in a private D-Bus session) are the file managers' trash tools that
# must list and restore what the preset browser deletes; lintian checks the .deb as Debian would
# (tools/make-packages.sh runs it where it is installed); calf-plugins gives the host benchmark its two
# peer plug-ins (Calf Equalizer 12 Band and Calf Saturator, measured beside ours in one run).
TEST_PACKAGES=(
    git
    libgtest-dev libbenchmark-dev
    lv2-dev sordi liblilv-dev lilv-utils jalv jackd2 jack-tools sox calf-plugins
    xvfb xauth xdotool x11-apps x11-xserver-utils imagemagick
    clang llvm libclang-rt-14-dev clang-format-14
    ardour
    poppler-utils
    python3-fonttools
    lintian
    libfuse3-dev fuse3
    trash-cli libglib2.0-bin gvfs dbus
)

packages=("${MAIN_PACKAGES[@]}")
if [ "$PURPOSE" = "tests" ]; then
    packages+=("${TEST_PACKAGES[@]}")
    echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
fi

$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
