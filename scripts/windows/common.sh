# Shared by build.sh and test.sh: where things go, the wine environment and
# stage timing. Sourced from the repository's root.

windows_out=$PWD/build/windows           # every tree of the cross-build, ignored by git
windows_src=$windows_out/src             # Debian source packages, unpacked
windows_deps=$windows_out/deps           # uchardet and GoogleTest, rebuilt each time (seconds)
windows_cache=${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/velmora   # wxWidgets installs, kept between runs
windows_project=$windows_out/velmora     # the project's own Windows build

export WINEPREFIX=$windows_out/wineprefix
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installers: nothing here uses .NET or HTML.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Packages are installed by root itself, or through sudo.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

# Prints those of the named Debian packages that are not installed.
missing_packages()
{
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
    done
}

# Wine reads Unix file names in the locale's encoding: Chinese names need UTF-8.
export LC_ALL=C.UTF-8
unset DISPLAY

# The command that runs wine as the user it is meant to run as; empty for the
# caller. Every wine call below goes through it.
wine_user=()

# What prepare_wine_prefix sets; a prefix made with other settings is made again.
wine_prefix_settings="fonts linked to WenQuanYi Micro Hei; windows unmanaged"

# Makes $WINEPREFIX (once) and sets what the tests rely on.
prepare_wine_prefix()
{
    local marker=$WINEPREFIX/.velmora-settings
    [ -f "$marker" ] && [ "$(cat "$marker")" = "$wine_prefix_settings" ] && return 0
    rm -rf "$WINEPREFIX"
    "${wine_user[@]}" wine wineboot --init </dev/null >/dev/null 2>&1
    # Chinese labels show as boxes until the dialog fonts link to a CJK font;
    # real Windows has such links already.
    for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
        "${wine_user[@]}" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
            /v "$font" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f </dev/null >/dev/null 2>&1
    done
    # With no window manager, a managed window lingers about 2 s after it is
    # closed; unmanaged ones go at once.
    "${wine_user[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        </dev/null >/dev/null 2>&1
    "${wine_user[@]}" wineserver -w
    printf '%s\n' "$wine_prefix_settings" >"$marker"
}

# The screen's scale in dots per inch, for the wine programs started after.
set_wine_dpi()
{
    "${wine_user[@]}" wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
        </dev/null >/dev/null 2>&1
}

stage_start=0
declare -a stage_report=()

begin_stage()
{
    stage_name=$1
    stage_start=$(date +%s%N)
    echo "=== windows: $stage_name"
}

end_stage()
{
    local tenths took
    tenths=$((($(date +%s%N) - stage_start) / 100000000))
    took=$((tenths / 10)).$((tenths % 10))
    stage_report+=("$(printf '%-28s %7s s' "$stage_name" "$took")")
    echo "=== windows: $stage_name done in $took s"
}

print_stage_report()
{
    echo "=== windows: time per stage"
    printf '  %s\n' "${stage_report[@]}"
}

# A wineserver that outlives each wine call. Without it every call starts its
# own server, whose helpers hold CTest's and Ninja's output pipes open until
# it exits; the warm-up call makes sure the prefix is ready first.
wineserver_running=0
start_wineserver()
{
    [ "$wineserver_running" -eq 1 ] && return 0
    "${wine_user[@]}" wineserver -p </dev/null >/dev/null 2>&1
    "${wine_user[@]}" wine wineboot </dev/null >/dev/null 2>&1
    wineserver_running=1
}

stop_wineserver()
{
    [ "$wineserver_running" -eq 1 ] || return 0
    "${wine_user[@]}" wineserver -k </dev/null >/dev/null 2>&1 || true
    "${wine_user[@]}" wineserver -w </dev/null >/dev/null 2>&1 || true
    wineserver_running=0
}
