#!/usr/bin/env bash
# Makes the Windows installer and the portable zip from the Windows build
# (scripts/windows/build.sh) with cpack, and checks them: each program carries
# its own icon; the zip holds both programs and the user guide; under wine the
# installer installs silently under Program Files with Start-menu entries and
# an Add/Remove Programs entry with the version, the installed velmora-a.exe
# shows its window with its icon, and the silent uninstall leaves nothing
# behind. Exits non-zero on any failure. Needs no display and no input.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/common.sh

# Wine would otherwise copy every Start-menu shortcut into the host's menus.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

passed=0
failed=0
check()  # check NAME COMMAND...
{
    local name=$1; shift
    if "$@"; then
        echo "ok: $name"; passed=$((passed + 1))
    else
        echo "FAILED: $name"; failed=$((failed + 1))
    fi
}

begin_stage "installer packages"
packages=(nsis icoutils unzip x11-utils xvfb xauth xdotool imagemagick python3)
mapfile -t missing < <(missing_packages "${packages[@]}")
if [ ${#missing[@]} -ne 0 ]; then
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
end_stage

for program in velmora-a velmora-b; do
    if [ ! -f "$windows_project/window/$program.exe" ]; then
        echo "$windows_project/window/$program.exe is missing: run scripts/windows/build.sh first" >&2
        exit 1
    fi
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_project/CMakeCache.txt")
package_name=velmora-$version-win64
installer=$windows_project/$package_name.exe
zip=$windows_project/$package_name.zip

scratch=$(mktemp -d)
xvfb_pid=
cleanup()
{
    stop_wineserver
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

begin_stage "installer and zip"
rm -f "$installer" "$zip"
(cd "$windows_project" && cpack -G "NSIS;ZIP" >cpack.log 2>&1) || { cat "$windows_project/cpack.log" >&2; exit 1; }
echo "$(stat -c %s "$installer") bytes: $installer"
echo "$(stat -c %s "$zip") bytes: $zip"
end_stage

begin_stage "packages' contents"
# Explorer shows the first icon group of an .exe: it must be the program's
# own, with every image of the .ico drawn for it.
exe_icon_is()  # exe_icon_is EXE ICO
{
    local first
    first=$(wrestool -l --type=14 "$1" | sed -n 1p)
    [[ $first == *"--name='APPICON'"* ]] || { echo "first icon group: $first" >&2; return 1; }
    rm -rf "$scratch/from-exe" "$scratch/from-ico" && mkdir "$scratch/from-exe" "$scratch/from-ico"
    wrestool -x --type=14 --name=APPICON -o "$scratch/from-exe/icon.ico" "$1"
    cp "$2" "$scratch/from-ico/icon.ico"
    icotool -x -o "$scratch/from-exe" "$scratch/from-exe/icon.ico"
    icotool -x -o "$scratch/from-ico" "$scratch/from-ico/icon.ico"
    rm "$scratch/from-exe/icon.ico" "$scratch/from-ico/icon.ico"
    diff -r "$scratch/from-exe" "$scratch/from-ico" >&2
}
for rule_set in A B; do
    exe=$windows_project/window/velmora-${rule_set,,}.exe
    check "velmora-${rule_set,,}.exe carries icon $rule_set" \
        exe_icon_is "$exe" "packaging/icons/org.velmora.Velmora$rule_set.ico"
done

zip_lists()  # the portable zip holds the programs and the guide in one folder
{
    local expected listed
    expected=$(printf "$package_name/%s\n" user-guide.zh-TW.txt velmora-a.exe velmora-b.exe)
    listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
    [ "$listed" = "$expected" ] || { printf 'zip holds:\n%s\n' "$listed" >&2; return 1; }
}
check "zip holds both programs and the guide" zip_lists

# Windows' copy of the guide: the same text, UTF-8 with a byte-order mark and CR LF.
guide_for_windows()
{
    { printf '\357\273\277'; sed 's/$/\r/' docs/user-guide.zh-TW.md; } >"$scratch/guide.txt"
    unzip -p "$zip" "$package_name/user-guide.zh-TW.txt" | cmp -s - "$scratch/guide.txt"
}
check "zip's guide is the user guide, as Windows reads it" guide_for_windows
end_stage

program_files=$WINEPREFIX/drive_c/Program\ Files/Velmora
start_menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Velmora
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'
vendor_key='HKLM\Software\The Velmora developers'

# Anything of ours in the prefix: files under drive_c (other than the
# temporary folders, where tests keep their own), keys or values in the
# registry (read once the server has written it out and exited).
traces()
{
    find "$WINEPREFIX/drive_c" \( -ipath '*/temp' -prune \) -o -iname '*velmora*' -print
    grep -i -h 'velmora' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" || true
}

begin_stage "install under wine"
stop_wineserver
wineserver -w
# A run stopped half way may have left an installation behind.
if [ -n "$(traces)" ]; then
    echo "removing an earlier installation from the wine prefix"
    rm -rf "$program_files" "$start_menu"
    wine reg delete "$uninstall_key" /f </dev/null >/dev/null 2>&1 || true
    wine reg delete "$vendor_key" /f </dev/null >/dev/null 2>&1 || true
    wineserver -w
fi
check "wine prefix holds no Velmora before installing" test -z "$(traces)"

run_silently()  # run_silently LOG PROGRAM: runs a Windows program with /S, waits for all it started
{
    local log=$1 status=0; shift
    wine "$@" /S </dev/null >"$log" 2>&1 || status=$?
    wineserver -w
    [ "$status" -eq 0 ] || { cat "$log" >&2; return 1; }
}
check "installer runs silently" run_silently "$scratch/install.log" "$installer"

installed()
{
    local file
    for file in velmora-a.exe velmora-b.exe user-guide.zh-TW.txt Uninstall.exe; do
        [ -f "$program_files/$file" ] || { echo "missing: Program Files/Velmora/$file" >&2; return 1; }
    done
    cmp -s "$program_files/user-guide.zh-TW.txt" "$scratch/guide.txt"
}
check "installed under Program Files: both programs, the guide, the uninstaller" installed

# Each shortcut exists and points at its file in the installation folder.
shortcut_to()  # shortcut_to NAME TARGET
{
    local link="$start_menu/$1.lnk"
    [ -f "$link" ] && { strings -a "$link"; strings -a -e l "$link"; } | grep -xiF "C:\\Program Files\\Velmora\\$2" >/dev/null
}
check "Start menu: Velmora 點字檔整理 A" shortcut_to "Velmora 點字檔整理 A" velmora-a.exe
check "Start menu: Velmora 點字檔整理 B" shortcut_to "Velmora 點字檔整理 B" velmora-b.exe
check "Start menu: Velmora 使用說明" shortcut_to "Velmora 使用說明" user-guide.zh-TW.txt

# reg export writes UTF-16; the Chinese display name survives only that way.
registered()
{
    wine reg export "$uninstall_key" 'C:\velmora-uninstall.reg' /y </dev/null >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/velmora-uninstall.reg" | tr -d '\r' >"$scratch/uninstall.reg"
    rm -f "$WINEPREFIX/drive_c/velmora-uninstall.reg"
    local value
    for value in \
        '"DisplayName"="Velmora 點字檔整理工具"' \
        "\"DisplayVersion\"=\"$version\"" \
        '"DisplayIcon"="C:\\Program Files\\Velmora\\velmora-a.exe"' \
        '"UninstallString"="\"C:\\Program Files\\Velmora\\Uninstall.exe\""'; do
        grep -qxF "$value" "$scratch/uninstall.reg" || { echo "not registered: $value" >&2; return 1; }
    done
}
check "Add/Remove Programs lists Velmora $version" registered
end_stage

begin_stage "installed program's window"
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
wineserver -w   # a persistent server starts only once the last one has gone
start_wineserver
(cd "$scratch" && wine 'C:\Program Files\Velmora\velmora-a.exe' </dev/null >"$scratch/velmora-a.log" 2>&1 &)
window=
for _ in $(seq 120); do
    window=$(xdotool search --name '^Velmora$' 2>/dev/null | sed -n 1p) && [ -n "$window" ] && break
    sleep 0.5
done
check "installed velmora-a.exe shows its window" test -n "$window"

# Wine hands the window's icon to X, where the taskbar takes it from; with no
# icon of its own the window would show wine's stand-in.
window_icon_is_ours()  # window_icon_is_ours ICO
{
    [ -n "$window" ] || return 1
    icotool -x -i 3 -o "$scratch/icon-32.png" "$1"    # the 32-pixel image
    convert "$scratch/icon-32.png" rgba:"$scratch/icon-32.rgba"
    # The window can be found by its title before wine has handed X its icons.
    local _ status=1
    for _ in $(seq 40); do
        xprop -id "$window" -notype -f _NET_WM_ICON 32c ' $0+\n' _NET_WM_ICON >"$scratch/net_wm_icon" 2>&1
        window_icon_matches "$scratch/net_wm_icon" "$scratch/icon-32.rgba" >"$scratch/icon-check" && { status=0; break; }
        sleep 0.25
    done
    cat "$scratch/icon-check"
    return "$status"
}

window_icon_matches()  # window_icon_matches XPROP_OUTPUT RGBA
{
    python3 - "$1" "$2" <<'EOF'
import sys
# _NET_WM_ICON: width, height, then width*height ARGB pixels, for each size.
text = open(sys.argv[1]).read()
try:
    values = [int(v) for v in text.replace(",", " ").split()[1:]]
except ValueError:
    print("the window has no icon:", text.strip())
    sys.exit(1)
expected = open(sys.argv[2], "rb").read()
while values:
    width, height = values[0], values[1]
    pixels, values = values[2:2 + width * height], values[2 + width * height:]
    if (width, height) != (32, 32):
        continue
    close = 0
    for i, argb in enumerate(pixels):
        got = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
        want = tuple(expected[4 * i:4 * i + 4])
        # Fully transparent pixels may carry any colour.
        if (got[3] == 0 and want[3] == 0) or all(abs(a - b) <= 8 for a, b in zip(got, want)):
            close += 1
    print(f"32x32 window icon: {close} of {len(pixels)} pixels match the program's icon")
    sys.exit(0 if close >= 0.95 * len(pixels) else 1)
print("the window has no 32x32 icon")
sys.exit(1)
EOF
}
check "its window shows icon A" window_icon_is_ours packaging/icons/org.velmora.VelmoraA.ico
[ -n "$window" ] || cat "$scratch/velmora-a.log" >&2
stop_wineserver   # ends velmora-a.exe with the rest of this prefix's wine processes
kill "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
unset DISPLAY
end_stage

begin_stage "uninstall under wine"
# The uninstaller copies itself to the temporary folder and runs from there:
# run_silently waits for every wine process of the prefix, not for the first.
check "uninstaller runs silently" run_silently "$scratch/uninstall.log" 'C:\Program Files\Velmora\Uninstall.exe'
left_behind=$(traces)
check "uninstall leaves no file, shortcut or registry entry" test -z "$left_behind"
[ -z "$left_behind" ] || printf 'left behind:\n%s\n' "$left_behind" >&2
end_stage

print_stage_report
echo "installer: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
