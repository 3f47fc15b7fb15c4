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
unset DISPLAY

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
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot </dev/null >/dev/null 2>&1
    wineserver_running=1
}

stop_wineserver()
{
    [ "$wineserver_running" -eq 1 ] || return 0
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    wineserver_running=0
}
