#!/usr/bin/env bash
# ctest Install.Layout: installs the build into a temporary root (DESTDIR; nothing outside it is
# touched) and checks that every format finds both user guides where the editor's menu looks, with no
# copy in the documents folder, that the desktop entry names the installed program and its icon (by
# its full path, or by name for /usr), that the copyright file, changelog and manual page are there, and
# that an install with --strip (as the packages are made) leaves no symbol table or debug information
# in the plug-ins and the program.
#   check-install.sh <build folder> <SkyloopGuideTool> <scope: user|system>
set -uo pipefail

build="$1"
tool="$2"
scope="$3"
root="$(mktemp -d "${TMPDIR:-/tmp}/SkyloopInstall.XXXXXX")"
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

guides=("T226 Skyloop User Guide-EN.pdf" "T226 Skyloop User Guide-EN_D.pdf")

# A prefix of the test's own; the user scope's plug-in folders lie below the home folder, which
# DESTDIR moves into the temporary root too.
prefix="/opt/skyloop-install-check"
if ! DESTDIR="$root" cmake --install "$build" --prefix "$prefix" --strip > "$root.log" 2>&1; then
    cat "$root.log"; rm -f "$root.log"
    echo "FAIL: cmake --install failed"; exit 1
fi
rm -f "$root.log"

lv2="$(find "$root" -path '*/T226 Skyloop.lv2/*.so' | head -1)"
vst3="$(find "$root" -path '*/T226 Skyloop.vst3/Contents/*-linux/*.so' | head -1)"
program="$root$prefix/bin/t226-skyloop"

[ -n "$lv2" ] || fail "no LV2 bundle installed"
[ -n "$vst3" ] || fail "no VST3 bundle installed"
[ -x "$program" ] || fail "no Standalone program at $prefix/bin/t226-skyloop"

if [ "$scope" = "user" ]; then
    [[ "$lv2" == "$root$HOME/.lv2/"* ]] || fail "the LV2 bundle is not in ~/.lv2: ${lv2#$root}"
    [[ "$vst3" == "$root$HOME/.vst3/"* ]] || fail "the VST3 bundle is not in ~/.vst3: ${vst3#$root}"
else
    [[ "$lv2" == "$root$prefix/lib/lv2/"* ]] || fail "the LV2 bundle is not in <prefix>/lib/lv2: ${lv2#$root}"
    [[ "$vst3" == "$root$prefix/lib/vst3/"* ]] || fail "the VST3 bundle is not in <prefix>/lib/vst3: ${vst3#$root}"
fi

for binary in "$lv2" "$vst3" "$program"; do
    [ -f "$binary" ] || continue
    if readelf -S --wide "$binary" | grep -qE ' \.(symtab|debug_info) '; then
        fail "not stripped: ${binary#$root}"
    fi
done

# An empty documents folder: the menu must find the guides in what was installed.
documents="$root/documents"
mkdir -p "$documents"
for entry in "LV2:$lv2" "VST3:$vst3" "Standalone:$program"; do
    format="${entry%%:*}"
    module="${entry#*:}"
    [ -n "$module" ] || continue
    found=""
    while IFS= read -r folder; do
        if [ -f "$folder/${guides[0]}" ] && [ -f "$folder/${guides[1]}" ]; then found="$folder"; break; fi
    done < <(SKYLOOP_DOCUMENTS_DIR="$documents" "$tool" --search-folders "$format" "$module")
    if [ -n "$found" ]; then
        echo "$format: guides in ${found#$root}"
    else
        fail "$format loaded from ${module#$root} finds no guides where its menu looks"
    fi
done

desktop="$root$prefix/share/applications/com.korvanelumet.t226skyloop.desktop"
if [ -f "$desktop" ]; then
    grep -qxF "Exec=\"$prefix/bin/t226-skyloop\"" "$desktop" || fail "the desktop entry does not start $prefix/bin/t226-skyloop"
    icon="$(sed -n 's/^Icon=//p' "$desktop")"
    [ -f "$root$prefix/share/icons/hicolor/256x256/apps/$icon.png" ] || fail "no icon \"$icon\" in the hicolor theme"
else
    fail "no desktop entry in share/applications"
fi

# What Debian expects beside a program: the copyright file, the changelog and the manual page.
for doc in share/doc/t226-skyloop/copyright share/doc/t226-skyloop/changelog.gz share/man/man1/t226-skyloop.1.gz; do
    [ -f "$root$prefix/$doc" ] || fail "no $doc"
done
gzip -t "$root$prefix/share/man/man1/t226-skyloop.1.gz" 2> /dev/null || fail "the manual page is not a gzip file"

# Installed for a prefix that a desktop session has on its PATH (the packages' /usr, where the
# .tar.gz is unpacked into /usr/local or ~/.local), the entry starts the program by name.
usr_root="$(mktemp -d "${TMPDIR:-/tmp}/SkyloopInstallUsr.XXXXXX")"
if DESTDIR="$usr_root" cmake --install "$build" --prefix /usr --component plugins > /dev/null 2>&1; then
    grep -qxF "Exec=t226-skyloop" "$usr_root/usr/share/applications/com.korvanelumet.t226skyloop.desktop" \
        || fail "installed for /usr, the desktop entry does not start t226-skyloop by name"
else
    fail "cmake --install --prefix /usr failed"
fi
rm -rf "$usr_root"

if [ "$failures" -ne 0 ]; then
    echo "$failures problem(s) with the install"
    exit 1
fi
echo "install: every format finds both guides; desktop entry and icon in place"
