#!/usr/bin/env bash
# Main job: installs what is needed, builds Release, installs the LV2 into ~/.lv2 and the VST3 into
# ~/.vst3 and the user guides where the editor's menu opens them, and renders a short demo signal
# through the installed plug-ins with the validation host.
set -euo pipefail
source "$(dirname "$0")/build-setup.sh"
BUILD_DIR="${SKYLOOP_RELEASE_BUILD_DIR:-build-release}"
ARTEFACTS="$BUILD_DIR/T226Skyloop_artefacts/Release"
VALIDATOR="$BUILD_DIR/tools/validator/SkyloopValidator_artefacts/Release/SkyloopValidator"
GUIDE_TOOL="$BUILD_DIR/tools/guide/SkyloopGuideTool"
GUIDES=("T226 Skyloop User Guide-EN.pdf" "T226 Skyloop User Guide-EN_D.pdf")
LV2_BUNDLE="T226 Skyloop.lv2"
VST3_BUNDLE="T226 Skyloop.vst3"

echo "== Building Release in $BUILD_DIR"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target T226Skyloop_All SkyloopValidator SkyloopGuide

echo "== Installing"
mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "${HOME:?}/.lv2/$LV2_BUNDLE" "${HOME:?}/.vst3/$VST3_BUNDLE"
cp -R "$ARTEFACTS/LV2/$LV2_BUNDLE" "$HOME/.lv2/"
cp -R "$ARTEFACTS/VST3/$VST3_BUNDLE" "$HOME/.vst3/"
echo "LV2:  $HOME/.lv2/$LV2_BUNDLE"
echo "VST3: $HOME/.vst3/$VST3_BUNDLE"
# The guides go where the editor's menu looks: the folder the plug-in's own path function gives
# (the user's documents folder, or SKYLOOP_DOCUMENTS_DIR when set).
GUIDES_DIR="$("$GUIDE_TOOL" --guides-folder)"
mkdir -p "$GUIDES_DIR"
for guide in "${GUIDES[@]}"; do
    cp "$BUILD_DIR/guide/$guide" "$GUIDES_DIR/"
    echo "Guide: $GUIDES_DIR/$guide"
done

echo "== Rendering a demo signal through the installed plug-ins"
DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
"$VALIDATOR" --generate "$DEMO_DIR/demo-in.wav" --seconds 3 --rate 48000
echo
echo "-- LV2 (float)"
"$VALIDATOR" --format lv2 --plugin "$HOME/.lv2/$LV2_BUNDLE" --render "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-lv2.wav"
echo
echo "-- VST3 (float)"
"$VALIDATOR" --format vst3 --plugin "$HOME/.vst3/$VST3_BUNDLE" --render "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-vst3.wav"
echo
echo "-- VST3 (double)"
"$VALIDATOR" --format vst3 --plugin "$HOME/.vst3/$VST3_BUNDLE" --render "$DEMO_DIR/demo-in.wav" "$DEMO_DIR/demo-out-vst3-double.wav" --double

STANDALONE="$PWD/$ARTEFACTS/Standalone/T226 Skyloop"
cat <<INFO

== Done
The Standalone application needs a display. On a desktop, start it with:
    "$STANDALONE"
On a machine without a display it runs under a virtual one (the editor needs a large screen):
    xvfb-run -a -s "-screen 0 1920x1080x24" "$STANDALONE"
Hosts find the plug-in in ~/.lv2 and ~/.vst3 (LV2 URI https://korvane-lumet.com/plugins/t226-skyloop).
INFO
