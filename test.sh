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
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKARON_SANITIZE=ON -DVELKARON_WERROR=ON -DVELKARON_WEB="$web" >/dev/null
cmake --build build/test
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
cd build/test
ctest --output-on-failure -j2
