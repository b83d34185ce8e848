#!/bin/sh
# Installs what is missing, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every one of them.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
install_missing $BUILD_PACKAGES $TEST_PACKAGES
# The browser build and its test in headless Chromium; VELKARON_WEB=OFF ./test.sh leaves them out.
web=${VELKARON_WEB:-ON}
if [ "$web" != OFF ]; then
    install_missing chromium
    # npm comes with some Node.js packages; Debian's own is a package of its own.
    command -v npm >/dev/null || install_missing npm
    ./package-web.sh
fi
# The Release build as run.sh makes it, SDL linked in, for the end-to-end test that plays it.
VELKARON_STATIC_SDL=${VELKARON_STATIC_SDL:-ON} scripts/build-release.sh velkaron
# The test build and its run, sanitizer settings included: the "test" presets of CMakePresets.json.
cmake --preset test -DVELKARON_WEB="$web" >/dev/null
cmake --build --preset test
ctest --preset test
