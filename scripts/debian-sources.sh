#!/bin/sh
# Fetches Debian source packages of exact versions and unpacks them, without touching the machine's
# apt configuration: apt runs on a private state whose deb-src entries are derived from the machine's
# own deb entries, so whatever mirror this machine uses is the one we ask.
#
# Usage: scripts/debian-sources.sh CACHE PACKAGE=VERSION...
#
#   CACHE/apt/                     the private apt state (sources, lists, package cache)
#   CACHE/downloads/PACKAGE_VERSION/  the .dsc and its files, as apt-get source fetched them
#   CACHE/src/PACKAGE-VERSION/     the unpacked tree, Debian's patches applied
#
# A package already unpacked (or already downloaded) is reused: a second run needs no network.
# Prints the unpacked trees, one a line.
set -eu

die() {
    echo "debian-sources: $*" >&2
    exit 1
}

[ $# -ge 2 ] || die "usage: $0 CACHE PACKAGE=VERSION..."
mkdir -p "$1"
cache=$(cd "$1" && pwd)
shift

state=$cache/apt
apt_options() {
    # apt's sandbox user cannot write into a root-owned build folder.
    sandbox=""
    [ "$(id -u)" -ne 0 ] || sandbox="-o APT::Sandbox::User=root"
    echo "-o Dir::Etc::SourceList=$state/sources.list -o Dir::Etc::SourceParts=$state/sources.list.d" \
        "-o Dir::State::Lists=$state/lists -o Dir::Cache=$state/cache $sandbox"
}

# deb-src twins of every deb entry, in both the one-line and the deb822 form. Only the Types change,
# so options such as signed-by stay with their entry.
derive_sources() {
    rm -rf "$state/sources.list.d"
    mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"
    : >"$state/sources.list"
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$list" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$state/sources.list"
    done
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -r "$sources" ] || continue
        sed 's/^Types:.*\bdeb\b.*/Types: deb-src/I' "$sources" >"$state/sources.list.d/${sources##*/}"
    done
}

updated=no
update_lists() {
    derive_sources
    echo "debian-sources: reading the source lists of this machine's apt sources" >&2
    # A third-party repository without sources only warns; a package that is missing fails below.
    # shellcheck disable=SC2046
    apt-get $(apt_options) -qq update >&2 || echo "debian-sources: apt-get update reported errors" >&2
    updated=yes
}

available_versions() {
    # shellcheck disable=SC2046
    apt-cache $(apt_options) showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ' | sed 's/ $//'
}

download() {
    # shellcheck disable=SC2046
    (cd "$1" && apt-get $(apt_options) -qq source --download-only "$2" >&2)
}

fetch() {
    package=$1 version=$2 downloads=$3
    rm -rf "$downloads.partial"
    mkdir -p "$downloads.partial"
    # Lists read by an earlier run may be older than the pin: on a miss, read them again once.
    if [ -d "$state/lists" ] && [ $updated = no ] && download "$downloads.partial" "$package=$version" 2>/dev/null; then
        :
    else
        [ $updated = yes ] || update_lists
        if ! download "$downloads.partial" "$package=$version"; then
            rm -rf "$downloads.partial"
            versions=$(available_versions "$package")
            die "source package $package version $version is not available from this machine's apt sources" \
                "(versions found: ${versions:-none}). Check the pin or the network."
        fi
    fi
    mv "$downloads.partial" "$downloads"
}

for pin in "$@"; do
    case $pin in
        ?*=?*) ;;
        *) die "expected PACKAGE=VERSION, got '$pin'" ;;
    esac
    package=${pin%%=*}
    version=${pin#*=}
    tree=$cache/src/$package-$version
    if [ ! -f "$tree/.unpacked" ]; then
        downloads=$cache/downloads/${package}_$version
        [ -d "$downloads" ] || fetch "$package" "$version" "$downloads"
        dsc=""
        for file in "$downloads"/*.dsc; do
            [ -f "$file" ] && dsc=$file
        done
        [ -n "$dsc" ] || die "no .dsc for $package $version in $downloads"
        rm -rf "$tree"
        mkdir -p "$cache/src"
        # apt checked the .dsc against the archive's signed index; dpkg-source checks every file
        # against the sizes and hashes the .dsc lists. Its complaint that the uploader's own
        # signature cannot be checked (no debian-keyring) is noise, so its output is kept for failures.
        if ! dpkg-source --no-copy -x "$dsc" "$tree" >"$tree.log" 2>&1; then
            cat "$tree.log" >&2
            die "$dsc does not unpack (a file does not match its .dsc?); remove $downloads to fetch again"
        fi
        rm -f "$tree.log"
        : >"$tree/.unpacked"
    fi
    echo "$tree"
done
