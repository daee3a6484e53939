# Sourced by the scripts that install and build (main-job.sh, run-tests.sh) after they set
# SKYLOOP_PACKAGES (main or tests): moves to the repository's top folder, installs those packages
# unless SKYLOOP_SKIP_INSTALL=1, and lets ccache share its cache between build folders and checkouts.
# With SKYLOOP_INSTALL_LOG set (a file below the top folder), apt's output goes there and the screen
# gets one line of it: a user of the main job needs to know that packages came in, not each one.
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [ "${SKYLOOP_SKIP_INSTALL:-0}" != "1" ]; then
    echo "== Installing the Debian packages the build needs (apt-get; SKYLOOP_SKIP_INSTALL=1 skips this)"
    if [ -n "${SKYLOOP_INSTALL_LOG:-}" ]; then
        echo "A few minutes on a fresh machine, seconds when they are there already; apt's output goes to $SKYLOOP_INSTALL_LOG."
        mkdir -p "$(dirname "$SKYLOOP_INSTALL_LOG")"
        if ! tools/install-deps.sh "${SKYLOOP_PACKAGES:-tests}" > "$SKYLOOP_INSTALL_LOG" 2>&1; then
            tail -n 30 "$SKYLOOP_INSTALL_LOG"
            echo "Installing the packages failed; the whole output is in $SKYLOOP_INSTALL_LOG." >&2
            exit 1
        fi
        # apt's own summary: "N upgraded, N newly installed, N to remove and N not upgraded."
        summary="$(grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$SKYLOOP_INSTALL_LOG" | tail -n 1 || true)"
        echo "apt-get: ${summary:-done}"
    else
        tools/install-deps.sh "${SKYLOOP_PACKAGES:-tests}"
    fi
    echo
fi

export CCACHE_SLOPPINESS=time_macros
export CCACHE_BASEDIR="$PWD"
