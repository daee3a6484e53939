# Sourced by the scripts that install and build (main-job.sh, run-tests.sh) after they set
# SKYLOOP_PACKAGES (main or tests): moves to the repository's top folder, installs those packages
# unless SKYLOOP_SKIP_INSTALL=1, and lets ccache share its cache between build folders and checkouts.
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ "${SKYLOOP_SKIP_INSTALL:-0}" != "1" ]; then
    echo "== Installing the Debian packages the build needs (apt-get; SKYLOOP_SKIP_INSTALL=1 skips this)"
    tools/install-deps.sh "${SKYLOOP_PACKAGES:-tests}"
    echo
fi

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
