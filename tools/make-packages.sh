#!/usr/bin/env bash
# Builds the Debian package and the .tar.gz that users install without building: a Release build of
# the system scope for /usr in build-package, then CPack. The packages land in build-package/.
#   sudo apt install ./build-package/t226-skyloop_<version>_amd64.deb
set -euo pipefail
SKYLOOP_PACKAGES=main
source "$(dirname "$0")/build-setup.sh"
BUILD_DIR="${SKYLOOP_PACKAGE_BUILD_DIR:-build-package}"

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYLOOP_BUILD_TESTS=OFF \
      -DSKYLOOP_INSTALL_SCOPE=system -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$BUILD_DIR" --parallel "${SKYLOOP_BUILD_JOBS:-$(nproc)}"
(cd "$BUILD_DIR" && cpack -G "DEB;TGZ")
ls -l "$BUILD_DIR"/*.deb "$BUILD_DIR"/*.tar.gz
