#!/bin/sh
# Builds the Windows version of the game, build/windows/velkaron-<version>-windows-x64.zip: velkaron.exe
# (cross-built with mingw-w64, statically linked, needing no DLL beside it) and the licence texts of
# what is inside it. Installs the Debian packages it needs that are missing; builds the libraries
# from Debian's source packages the first time (a few minutes), later runs reuse them.
#
# Usage: ./package-windows.sh
#
# The same by hand:
#   scripts/build-deps.sh windows
#   cmake --preset windows && cmake --build --preset windows
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
# The compilers, what fetches and builds the libraries, the fonts embedded in the exe, the icon
# packer, the zip, and Wine with an X server to run the exe (tests/e2e_windows.sh).
install_missing g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix dpkg-dev cmake ninja-build python3 \
    fonts-dejavu-core fonts-liberation2 zip unzip wine wine64 xvfb xauth

scripts/build-deps.sh windows
prefix=build/deps/windows/prefix

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

build=build/windows/game
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=velkaron-$version-windows-x64
stage=build/windows/stage/$name
zip=build/windows/$name.zip

rm -rf build/windows/stage "$zip"
mkdir -p "$stage/licenses"
cp "$build/velkaron.exe" "$stage/"
sed "s/@VERSION@/$version/; s/\$/\r/" packaging/windows/README.txt >"$stage/README.txt"
# Every licence text the library build collected (library, version, file), then the fonts'.
while IFS="$(printf '\t')" read -r library lib_version file; do
    mkdir -p "$stage/licenses/$library"
    cp "$prefix/$file" "$stage/licenses/$library/"
    echo "$library $lib_version: licenses/$library/$(basename "$file")"
done <"$prefix/share/licenses/licenses.txt" >"$stage/licenses/list.txt"
for font in fonts-dejavu-core fonts-liberation2; do
    mkdir -p "$stage/licenses/$font"
    cp "/usr/share/doc/$font/copyright" "$stage/licenses/$font/copyright"
    font_version=$(dpkg-query -W -f='${Version}' "$font")
    echo "$font $font_version: licenses/$font/copyright" >>"$stage/licenses/list.txt"
done
sed -i 's/$/\r/' "$stage/licenses/list.txt"

(cd build/windows/stage && zip -qrX "../$name.zip" "$name")
echo "Built $zip"
