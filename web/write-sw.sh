#!/bin/sh
# Writes FOLDER/sw.js, the service worker that keeps the page's files for playing offline, from
# web/sw.js: the files' SHA-256 (hex), which the worker checks every file it keeps against, and the
# build's version, a hash of those and of the worker itself, which names its cache. package-web.sh
# calls it once the folder's files are final; tests/web/e2e_update.mjs for the builds it makes.
#
# Usage: write-sw.sh FOLDER FILE...
set -eu
template=$(cd "$(dirname "$0")" && pwd)/sw.js
out=$1
shift
list=
for file in "$@"; do
    sum=$(sha256sum <"$out/$file" | cut -c1-64)
    list="$list\"$file\": \"$sum\", "
done
version=$(printf '%s' "$list" | cat - "$template" | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/; s/@FILES@/${list%, }/" "$template" >"$out/sw.js"
