#!/usr/bin/env bash
# Draws the two program icons: a six-dot braille cell showing the letter of the
# program's rule set (a: dot 1; b: dots 1 and 2), as SVG, as PNG in the
# sizes the desktop asks for, and as a Windows .ico holding the sizes Explorer
# and the taskbar pick from. Needs rsvg-convert (Debian librsvg2-bin) and
# icotool (Debian icoutils).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"

draw() {  # draw APP_ID RAISED_DOTS...
    local id=$1; shift
    local raised=" $* "
    {
        echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
        echo '  <rect x="16" y="16" width="224" height="224" rx="40" fill="#1f4e79"/>'
        echo '  <rect x="72" y="36" width="112" height="184" rx="20" fill="#f4f1e8"/>'
        local dot x y
        for dot in 1 2 3 4 5 6; do
            x=$(( dot <= 3 ? 104 : 152 ))
            y=$(( 76 + ((dot - 1) % 3) * 52 ))
            if [[ $raised == *" $dot "* ]]; then
                echo "  <circle cx=\"$x\" cy=\"$y\" r=\"17\" fill=\"#1f4e79\"/>"
            else
                echo "  <circle cx=\"$x\" cy=\"$y\" r=\"9\" fill=\"none\" stroke=\"#9aa7b4\" stroke-width=\"4\"/>"
            fi
        done
        echo '</svg>'
    } > "$id.svg"
    for size in 48 64 128 256; do
        rsvg-convert -w "$size" -h "$size" "$id.svg" -o "$id-$size.png"
    done
    # The small sizes are drawn from the SVG, not scaled down from a PNG; the
    # 256-pixel image stays PNG-compressed inside the .ico, as Windows expects.
    local small=()
    for size in 16 24 32; do
        rsvg-convert -w "$size" -h "$size" "$id.svg" -o "$scratch/$id-$size.png"
        small+=("$scratch/$id-$size.png")
    done
    icotool -c -o "$id.ico" "${small[@]}" "$id-48.png" "$id-64.png" "$id-128.png" --raw="$id-256.png"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

draw org.velmora.VelmoraA 1
draw org.velmora.VelmoraB 1 2
