#!/usr/bin/env bash
# Main job: installs the packages the product's build needs (not the test tools), builds Release,
# installs the LV2 and VST3 plug-ins, the Standalone with its desktop entry and icon, and the user
# guides (inside the bundles and beside the Standalone) through cmake --install, then renders a short
# demo signal through the installed plug-ins with the validation host.
#   SKYLOOP_INSTALL_SCOPE=user (default): ~/.lv2, ~/.vst3, ~/.local
#   SKYLOOP_INSTALL_SCOPE=system: /usr/local (through sudo when not run as root)
set -euo pipefail
SKYLOOP_PACKAGES=main
source "$(dirname "$0")/build-setup.sh"
BUILD_DIR="${SKYLOOP_RELEASE_BUILD_DIR:-build-release}"
SCOPE="${SKYLOOP_INSTALL_SCOPE:-user}"
VALIDATOR="$BUILD_DIR/tools/validator/SkyloopValidator_artefacts/Release/SkyloopValidator"
LV2_BUNDLE="T226 Skyloop.lv2"
VST3_BUNDLE="T226 Skyloop.vst3"

echo "== Building Release in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYLOOP_BUILD_TESTS=OFF \
      -DSKYLOOP_INSTALL_SCOPE="$SCOPE"
cmake --build "$BUILD_DIR" --parallel "${SKYLOOP_BUILD_JOBS:-$(nproc)}"

echo "== Installing ($SCOPE)"
SUDO=""
if [ "$SCOPE" = "system" ] && [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO cmake --install "$BUILD_DIR" --strip

# Where the install put the bundles: the folders the build's cache names (relative ones lie below the
# prefix).
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD_DIR/CMakeCache.txt"; }
PREFIX="$(cache_value CMAKE_INSTALL_PREFIX)"
below_prefix() { case "$1" in /*) echo "$1" ;; *) echo "$PREFIX/$1" ;; esac; }
LV2_DIR="$(below_prefix "$(cache_value SKYLOOP_INSTALL_LV2_DIR)")"
VST3_DIR="$(below_prefix "$(cache_value SKYLOOP_INSTALL_VST3_DIR)")"
echo "LV2:        $LV2_DIR/$LV2_BUNDLE (with the user guides in \"User Guides\")"
echo "VST3:       $VST3_DIR/$VST3_BUNDLE (with the user guides in Contents/Resources/User Guides)"
echo "Standalone: $PREFIX/bin/t226-skyloop (desktop entry \"T226 Skyloop\"; guides in $PREFIX/share/t226-skyloop/User Guides)"

# An older main job copied the guides into the documents folder, where the menu looks first: say so,
# so that an old copy is not mistaken for the new guide.
DOCUMENT_GUIDES="$("$BUILD_DIR/tools/guide/SkyloopGuideTool" --guides-folder)"
for guide in "T226 Skyloop User Guide-EN.pdf" "T226 Skyloop User Guide-EN_D.pdf"; do
    if [ -f "$DOCUMENT_GUIDES/$guide" ] && ! cmp -s "$DOCUMENT_GUIDES/$guide" "$BUILD_DIR/guide/$guide"; then
        echo "Note: \"$DOCUMENT_GUIDES/$guide\" is an older copy; the menu opens it before the installed one (delete it to use the new guide)."
    fi
done

echo "== Rendering a demo signal through the installed plug-ins"
DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
"$VALIDATOR" --generate "$DEMO_DIR/demo-in.wav" --seconds 3 --rate 48000
echo
echo "-- LV2 (float)"
"$VALIDATOR" --format lv2 --plugin "$LV2_DIR/$LV2_BUNDLE" --render "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-lv2.wav"
echo
echo "-- VST3 (float)"
"$VALIDATOR" --format vst3 --plugin "$VST3_DIR/$VST3_BUNDLE" --render "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-vst3.wav"
echo
echo "-- VST3 (double)"
"$VALIDATOR" --format vst3 --plugin "$VST3_DIR/$VST3_BUNDLE" --render "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-vst3-double.wav" --double

cat <<INFO

== Done
Hosts find the plug-ins in $LV2_DIR and $VST3_DIR (LV2 URI https://korvane-lumet.com/plugins/t226-skyloop).
The Standalone application needs a display: start "T226 Skyloop" from the desktop's menu, or
    "$PREFIX/bin/t226-skyloop"
On a machine without a display it runs under a virtual one (the editor needs a large screen):
    xvfb-run -a -s "-screen 0 1920x1080x24" "$PREFIX/bin/t226-skyloop"
(xvfb-run is in the package xvfb.)
To remove everything the install put in place: xargs -d '\n' rm -f < "$BUILD_DIR/install_manifest.txt"
INFO
