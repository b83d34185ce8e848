#!/bin/sh
# Builds the Debian package of the game, build/package/velkaron_<version>-1_<arch>.deb, with CPack.
# Installs the packages it needs that are missing; quiet when none is.
#
# Usage: ./package.sh [BUILDDIR]   (default build/package; the package is made there)
#
# The same by hand:
#   cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_TESTS=OFF \
#         -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
#   cmake --build build/package --target velkaron
#   (cd build/package && cpack -G DEB)
set -eu
build=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")"
build=${build:-build/package}
. scripts/deps.sh
# dpkg-shlibdeps (dpkg-dev) and file work out the library dependencies.
install_missing $BUILD_PACKAGES dpkg-dev file

# Only the game goes into the package, so only the game is built.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARON_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --target velkaron
rm -f "$build"/velkaron_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo "
for deb in "$build"/velkaron_*.deb; do
    [ -f "$deb" ] || { echo "package.sh: no package was made" >&2; exit 1; }
    echo "Built $deb"
    case $deb in
        /*) echo "Install it with:  ${sudo_cmd}apt-get install $deb" ;;
        *) echo "Install it with:  ${sudo_cmd}apt-get install ./$deb" ;;
    esac
done
