#!/usr/bin/env bash
# Takes docs/screenshot-linux.png: velmora-a under a virtual display with a
# CJK font, a few paths typed into its list. Run after the default preset is built.
set -euo pipefail
cd "$(dirname "$0")/.."

needed=()
for package in fonts-wqy-microhei imagemagick xdotool xvfb xauth; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || needed+=("$package")
done
if [ ${#needed[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${needed[@]}"
fi

xvfb-run -a -s "-screen 0 700x450x24 -nolisten tcp -noreset" bash -c '
    build/default/window/velmora-a </dev/null >/dev/null 2>&1 &
    program=$!
    trap "kill $program 2>/dev/null" EXIT
    for _ in $(seq 40); do
        window=$(xdotool search --name "^Velmora\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || { echo "no window titled Velmora" >&2; exit 1; }
    sleep 1
    xdotool mousemove 300 150 click 1
    xdotool type --delay 20 "/home/user/點字/第一冊.brl"
    xdotool key Return
    xdotool type --delay 20 "/home/user/點字/第二冊.brl"
    xdotool key Return
    xdotool type --delay 20 "/home/user/點字/notes.brl"
    sleep 1
    import -window root docs/screenshot-linux.png'
echo "docs/screenshot-linux.png"
