#!/usr/bin/env bash
# Builds the Debian package and the .tar.gz that users install without building: installs the build
# packages with apt-get first (SKYLOOP_SKIP_INSTALL=1 skips that), makes a Release build of the system
# scope for /usr in build-package, then runs CPack. The packages land in build-package/.
#   sudo apt install ./build-package/t226-skyloop_<version>_amd64.deb
#   sudo tar -xzf build-package/t226-skyloop_<version>_x86_64.tar.gz -C /usr/local --strip-components=2
# Where lintian is installed (tools/install-deps.sh puts it in with the test packages), the .deb is
# checked as Debian would check it, and an error fails the script.
set -euo pipefail
SKYLOOP_PACKAGES=main
source "$(dirname "$0")/build-setup.sh"
BUILD_DIR="${SKYLOOP_PACKAGE_BUILD_DIR:-build-package}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYLOOP_BUILD_TESTS=OFF \
      -DSKYLOOP_INSTALL_SCOPE=system -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$BUILD_DIR" --parallel "${SKYLOOP_BUILD_JOBS:-$(nproc)}"
(cd "$BUILD_DIR" && cpack -G "DEB;TGZ")
ls -l "$BUILD_DIR"/*.deb "$BUILD_DIR"/*.tar.gz

# The install layout check of the tests (ctest Install.Layout), on this build: the packages hold
# what its install puts in place, and this build has no tests of its own.
echo "== Install layout"
bash tools/install/check-install.sh "$BUILD_DIR" "$BUILD_DIR/tools/guide/SkyloopGuideTool" system

if command -v lintian > /dev/null; then
    echo "== lintian"
    lintian --fail-on error --info "$BUILD_DIR"/*.deb
    echo "lintian: no errors"
fi
