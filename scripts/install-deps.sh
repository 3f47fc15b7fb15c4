#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Velmora need.
# Idempotent; runs as root or through sudo.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ clang pkg-config
    # libraries
    libuchardet-dev libutfcpp-dev libwxgtk3.2-dev libgtk-3-dev
    # tests, benchmark and fuzzer
    googletest libgtest-dev libgmock-dev libclang-rt-14-dev
    # headless window tests
    xvfb xauth dbus-daemon at-spi2-core python3-pyatspi xdotool
    # the window tests under a Taiwanese desktop's locales, with GTK's own
    # words in Chinese (its translations are in libgtk-3-common)
    locales libgtk-3-common
    # Linux packaging checks
    dpkg-dev desktop-file-utils appstream
    # the benchmark compares with unix2dos
    dos2unix
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if [ ${#missing[@]} -ne 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The window tests run again under these locales (tests/window/CMakeLists.txt).
for wanted in zh_TW.UTF-8:zh_TW.utf8 zh_TW.BIG5:zh_TW.big5; do
    name=${wanted%%:*}
    locale -a | grep -qx "${wanted#*:}" || "${sudo[@]}" localedef -i "${name%%.*}" -f "${name#*.}" "$name"
done
