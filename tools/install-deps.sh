#!/usr/bin/env bash
# Installs everything the build, the tests and the host checks need on Debian 12.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

export DEBIAN_FRONTEND=noninteractive
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections

$SUDO apt-get update -q
# fonts-dejavu-core is the system's sans-serif, which JUCE uses wherever the embedded font is not
# installed (the tests of single controls, the standalone's own windows); the build does not need it.
# weasyprint renders the user guide from its HTML source; poppler-utils checks the rendered PDFs.
# xdotool, xprop (x11-xserver-utils), xwd (x11-apps) and imagemagick drive and capture the Standalone
# on a virtual display (tools/bench/editor-cpu.sh, checks by eye).
$SUDO apt-get install -y -q --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config git \
    juce-modules-source juce-modules-source-data \
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev \
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev \
    libgtk-3-dev libcurl4-openssl-dev libwebkit2gtk-4.0-dev \
    libgtest-dev libbenchmark-dev \
    lv2-dev lilv-utils jalv jackd2 jack-tools sox \
    xvfb xauth fonts-dejavu-core \
    xdotool x11-apps x11-xserver-utils imagemagick \
    clang llvm libclang-rt-14-dev clang-format-14 \
    ardour \
    weasyprint poppler-utils
