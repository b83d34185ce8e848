# Installs the Debian packages that are missing; quiet when none is. Sourced by run.sh and test.sh.
BUILD_PACKAGES="cmake ninja-build g++ pkg-config dpkg-dev libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
fonts-dejavu-core fonts-liberation2 libimgui-dev libstb-dev"
TEST_PACKAGES="libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick desktop-file-utils appstream
libgl1-mesa-dri pulseaudio pulseaudio-utils strace"

install_missing() {
    missing=""
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
            missing="$missing $package"
        fi
    done
    [ -z "$missing" ] && return 0
    sudo_cmd=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd="sudo"
    fi
    echo "Installing:$missing"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends $missing >/dev/null
}
