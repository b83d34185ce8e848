#!/bin/sh
# Builds the game for the browser and writes build/web, which any static web server can serve:
# index.html, velkaron.js, velkaron.wasm and velkaron-touch.js; the web app's manifest, icons and
# the service worker that keeps the files for playing offline (its cache named after a hash of the
# files); LICENSES.txt, the licence texts of everything the program links. Installs what is missing
# (emscripten, Node.js, the fonts) and builds the libraries from Debian's sources the first time
# (scripts/build-deps.sh web).
# VELKARON_WEB_BUILD and VELKARON_WEB_OUT name other folders than build/web-build and build/web, so
# that two builds can run side by side.
set -eu
cd "$(dirname "$0")"
. scripts/deps.sh
WEB_PACKAGES="cmake ninja-build dpkg-dev emscripten nodejs python3 python3-fonttools fonts-dejavu-core fonts-liberation2"
install_missing $WEB_PACKAGES

scripts/build-deps.sh web
. scripts/emscripten-env.sh
emscripten_env build/deps

build=${VELKARON_WEB_BUILD:-build/web-build}
out=${VELKARON_WEB_OUT:-build/web}
cmake --preset web -B "$build" >/dev/null
cmake --build "$build" --target velkaron

# The icons from the desktop's, made again only when that changes.
icon=packaging/icons/hicolor/256x256/apps/io.github.quenvoral.Velkaron.png
mkdir -p "$build/icons"
if [ ! -f "$build/icons/icon-512.png" ] || [ "$icon" -nt "$build/icons/icon-512.png" ] ||
    [ web/make-icons.py -nt "$build/icons/icon-512.png" ]; then
    python3 web/make-icons.py "$icon" "$build/icons" 192 512
fi

rm -rf "$out"
mkdir -p "$out"
cp "$build/index.html" "$build/velkaron.js" "$build/velkaron.wasm" "$out/"
cp web/velkaron-touch.js web/manifest.webmanifest "$build/icons/icon-192.png" "$build/icons/icon-512.png" "$out/"
# The loading bar's whole: the program's two files.
program=$(cat "$out/velkaron.js" "$out/velkaron.wasm" | wc -c)
sed -i "s/<meta name=\"velkaron-bytes\" content=\"[0-9]*\">/<meta name=\"velkaron-bytes\" content=\"$program\">/" "$out/index.html"
grep -q "content=\"$program\"" "$out/index.html"

# What the service worker keeps, each file with its hash, and its version. The page itself loads all
# but the icons, which the browser fetches when it installs the game.
files="index.html velkaron.js velkaron.wasm velkaron-touch.js manifest.webmanifest"
web/write-sw.sh "$out" $files icon-192.png icon-512.png

# The licence texts of everything the program links: the libraries from Debian's sources (as the
# library build collected them), the two fonts built in, and Emscripten's runtime with its C and C++
# libraries (musl, libc++, libc++abi, compiler-rt; Debian's copyright file holds their texts).
prefix=build/deps/web/prefix
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
{
    echo "Velkaron in a browser: the licences of what velkaron.wasm and velkaron.js are built from"
    echo
    cut -f1,2 "$prefix/share/licenses/licenses.txt" | sort -u | sed 's/\t/ /; s/^/  /'
    for font in fonts-dejavu-core fonts-liberation2; do
        echo "  $font $(dpkg-query -W -f='${Version}' "$font") (built in, cut down to the characters the game shows)"
    done
    echo "  (the cut faces are named \"DejaVu Sans Velkaron\" and \"Velkaron Sans\": a modified face may not"
    echo "  carry Liberation's Reserved Font Name)"
    echo "  emscripten $emscripten_version (its JavaScript runtime, musl, libc++, libc++abi, compiler-rt)"
    while IFS="$(printf '\t')" read -r library lib_version file; do
        printf '\n\n==== %s %s: %s ====\n\n' "$library" "$lib_version" "${file##*/}"
        cat "$prefix/$file"
    done <"$prefix/share/licenses/licenses.txt"
    for font in fonts-dejavu-core fonts-liberation2; do
        printf '\n\n==== %s %s: copyright ====\n\n' "$font" "$(dpkg-query -W -f='${Version}' "$font")"
        cat "/usr/share/doc/$font/copyright"
    done
    printf '\n\n==== emscripten %s: copyright ====\n\n' "$emscripten_version"
    cat /usr/share/doc/emscripten/copyright
    printf '\n\n==== emscripten %s: musl COPYRIGHT ====\n\n' "$emscripten_version"
    cat /usr/share/emscripten/system/lib/libc/musl/COPYRIGHT
} >"$out/LICENSES.txt"

# What the page loads: its files and the service worker (the icons and the licences only when asked).
loaded=$(cd "$out" && cat $files sw.js | wc -c)
gzipped=$(cd "$out" && for file in $files sw.js; do gzip -9c "$file"; done | wc -c)
echo "$out: the page loads $loaded bytes, $gzipped gzipped; icons $(cd "$out" && cat icon-*.png | wc -c) bytes," \
    "LICENSES.txt $(wc -c <"$out/LICENSES.txt") bytes"
