#!/usr/bin/env bash
# Checks the Linux packaging of a built default preset: the desktop entries and
# AppStream metainfo validate, the .deb builds, installs with apt-get along
# with the user guide, the installed velmora-a shows its window under a
# virtual display, and the package is removed again.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/default
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
passed=0
failed=0
check() {  # check NAME COMMAND...
    local name=$1; shift
    if "$@"; then
        echo "ok: $name"; passed=$((passed + 1))
    else
        echo "FAILED: $name"; failed=$((failed + 1))
    fi
}

stage=$build/stage
rm -rf "$stage"
DESTDIR="$PWD/$stage" cmake --install "$build" --prefix /usr >/dev/null
check "desktop entries validate" desktop-file-validate "$stage"/usr/share/applications/*.desktop
check "metainfo validates" appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml

rm -f "$build"/velmora_*.deb
(cd "$build" && cpack >/dev/null)
deb=$(ls "$build"/velmora_*.deb)
check "package builds" test -s "$deb"

remove_package() { "${sudo[@]}" apt-get remove -y -q velmora >/dev/null 2>&1 || true; }
trap remove_package EXIT
export DEBIAN_FRONTEND=noninteractive
install_package() {
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "./$deb" >"$build/package-install.log" 2>&1 ||
        { cat "$build/package-install.log"; return 1; }
}
check "package installs" install_package
check "user guide installed" cmp -s docs/user-guide.zh-TW.md /usr/share/doc/velmora/user-guide.zh-TW.md

window_appears() {
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash -c '
        /usr/bin/velmora-a </dev/null >/dev/null 2>&1 &
        program=$!
        for _ in $(seq 60); do
            if xdotool search --name "^Velmora\$" >/dev/null 2>&1; then
                kill "$program"; exit 0
            fi
            sleep 0.5
        done
        kill "$program" 2>/dev/null; exit 1'
}
check "installed velmora-a shows its window" window_appears

remove_package
check "package removes" test ! -e /usr/bin/velmora-a
trap - EXIT

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
