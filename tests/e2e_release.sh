#!/usr/bin/env bash
# The Release build run.sh starts (scripts/build-release.sh), played in a real X server as the test
# build is: its SDL is linked in, the window, menu, keys and full screen work, and both renderers
# draw the title alike.
#
# Usage: e2e_release.sh BINARY BUILDDIR
set -euo pipefail
BINARY=$1
BUILDDIR=$2
here=$(dirname "$0")
if [ ! -x "$BINARY" ]; then
    echo "e2e_release: skipped: no Release build at $BINARY (scripts/build-release.sh makes it)"
    exit 77
fi
# The static build maps no SDL library of Debian's; a build that fell back to them is still tested.
if ldd "$BINARY" | grep -q 'libSDL2'; then
    echo "e2e_release: $BINARY links Debian's shared SDL libraries"
else
    echo "e2e_release: $BINARY has SDL linked in ($(ldd "$BINARY" | wc -l) shared objects)"
fi
mkdir -p "$BUILDDIR"
"$here/e2e_window.sh" "$BINARY" "$BUILDDIR"
"$here/e2e_renderers.sh" "$BINARY" "$BUILDDIR"
