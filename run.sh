#!/bin/sh
# Installs what is missing, builds a Release build and starts the game.
# ./run.sh --web builds the browser version instead and serves it on 127.0.0.1.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
if [ "${1:-}" = --web ]; then
    # The browser build on this machine only: built when needed, served by Python's own server.
    ./package-web.sh
    port=${VELKARON_WEB_PORT:-8000}
    echo "Velkaron in the browser: http://127.0.0.1:$port/ (Ctrl+C stops the server)"
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
install_missing $BUILD_PACKAGES
scripts/build-release.sh velkaron
exec build/release/velkaron "$@"
