# Sourced by the scripts that install and build (main-job.sh, run-tests.sh): moves to the repository's
# top folder, installs the packages the build needs unless SKYLOOP_SKIP_INSTALL=1, and lets ccache
# share its cache between build folders and checkouts.
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ "${SKYLOOP_SKIP_INSTALL:-0}" != "1" ]; then
    tools/install-deps.sh
fi

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
