#!/usr/bin/env bash
# Cross-builds the Windows programs velmora-a.exe and velmora-b.exe, the
# engine's tests and the benchmark (built, not run) on Debian 12 with
# MinGW-w64. Installs what it needs, builds
# uchardet, GoogleTest and wxWidgets 3.2 from Debian's sources as static
# libraries, and keeps the wxWidgets install in a cache outside the
# repository, keyed by source version, options and compiler. Idempotent;
# runs as root or through sudo, with no display and no input.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/common.sh

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=2   # the machine's two cores are shared

packages=(
    cmake ninja-build pkg-config dpkg-dev libutfcpp-dev googletest
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 xvfb xauth xdotool imagemagick fonts-wqy-microhei passwd locales
)

# apt-get source needs deb-src entries: add them beside the binary ones.
enable_deb_src()
{
    grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ && return 1
    local list=/etc/apt/sources.list.d/velmora-deb-src
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n 's/^Types:.*$/Types: deb-src/; /^#/d; p' /etc/apt/sources.list.d/debian.sources |
            "${sudo[@]}" tee "$list.sources" >/dev/null
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee "$list.list" >/dev/null
    fi
    return 0
}

begin_stage "packages"
mapfile -t missing < <(missing_packages "${packages[@]}")
if enable_deb_src || [ ${#missing[@]} -ne 0 ] || ! apt-get source --print-uris -qq uchardet >/dev/null 2>&1; then
    "${sudo[@]}" apt-get update -q
fi
if [ ${#missing[@]} -ne 0 ]; then
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Wine takes the ANSI code page from the Unix locale: a Taiwanese one gives
# our users' 950, for the tests of files whose encoding only it can decide.
if ! locale -a | grep -qx 'zh_TW.utf8'; then
    "${sudo[@]}" localedef -i zh_TW -f UTF-8 zh_TW.UTF-8
fi
end_stage

# Runs a command, showing its output only when it fails.
quietly()
{
    local log
    log=$(mktemp)
    if ! "$@" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        rm -f "$log"
        echo "failed: $*" >&2
        exit 1
    fi
    rm -f "$log"
}

# Unpacks a Debian source package into a fresh directory; prints the tree.
unpack_source()
{
    local package=$1 into=$windows_src/$1
    rm -rf "$into" && mkdir -p "$into"
    (cd "$into" && apt-get source -q "$package" >/dev/null 2>&1) || {
        echo "apt-get source $package failed" >&2
        exit 1
    }
    find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

source_version()
{
    apt-get source --print-uris -qq "$1" | sed -n "s/.* $1_\\(.*\\)\\.dsc .*/\\1/p" | head -n 1
}

begin_stage "uchardet"
rm -rf "$windows_deps" "$windows_out/uchardet" "$windows_out/googletest"
uchardet_tree=$(unpack_source uchardet)
quietly cmake -S "$uchardet_tree" -B "$windows_out/uchardet" -G Ninja --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$windows_deps" -DBUILD_SHARED_LIBS=OFF -DBUILD_BINARY=OFF
quietly cmake --build "$windows_out/uchardet" -j "$jobs"
quietly cmake --install "$windows_out/uchardet"
end_stage

# The googletest package is GoogleTest's source, as Debian ships it.
begin_stage "googletest"
googletest_tree=$(dirname "$(dpkg -L googletest | grep -m1 '/googletest/CMakeLists.txt$')")
quietly cmake -S "$googletest_tree" -B "$windows_out/googletest" -G Ninja --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$windows_deps"
quietly cmake --build "$windows_out/googletest" -j "$jobs"
quietly cmake --install "$windows_out/googletest"
end_stage

# Debian's wxWidgets source is +dfsg: the bundled zlib, libpng, libjpeg,
# libtiff and expat are gone, so everything that needs them is off, and so is
# every part the two programs do not use.
wx_off=(
    REGEX ZLIB EXPAT LIBJPEG LIBPNG LIBTIFF NANOSVG LIBLZMA OPENGL SOCKETS IPC PROTOCOL URL FS_INET
    WEBREQUEST SOUND MEDIACTRL WEBVIEW STC RICHTEXT HTML WXHTML_HELP XRC XML AUI PROPGRID RIBBON
    DEBUGREPORT GRID DATAVIEWCTRL TREELISTCTRL MDI MDI_ARCHITECTURE DOC_VIEW_ARCHITECTURE
    PRINTING_ARCHITECTURE POSTSCRIPT SVG HELP MS_HTML_HELP ZIPSTREAM TARSTREAM FS_ZIP FS_ARCHIVE
    ARCHIVE_STREAMS SECRETSTORE CALENDARCTRL DATEPICKCTRL TIMEPICKCTRL GRAPHICS_DIRECT2D WIZARDDLG
    STARTUP_TIPS SPLASH TASKBARICON ACTIVEX ARTPROVIDER_TANGO
)
wx_options=(
    -DCMAKE_BUILD_TYPE=Release -DwxBUILD_SHARED=OFF -DwxBUILD_USE_STATIC_RUNTIME=ON
    -DwxBUILD_SAMPLES=OFF -DwxBUILD_TESTS=OFF -DwxBUILD_DEMOS=OFF -DwxBUILD_PRECOMP=ON
)
for option in "${wx_off[@]}"; do wx_options+=("-DwxUSE_$option=OFF"); done

begin_stage "wxwidgets"
wx_version=$(source_version wxwidgets3.2)
[ -n "$wx_version" ] || { echo "no source package wxwidgets3.2" >&2; exit 1; }
compiler_version="$(x86_64-w64-mingw32-g++-posix --version | head -n 1) $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)"
wx_key=$(printf '%s\n' "$wx_version" "$compiler_version" "${wx_options[@]}" "$(cat "$toolchain")" |
    sha256sum | cut -c1-16)
wx_prefix=$windows_cache/wx-$wx_version-$wx_key
if [ -f "$wx_prefix/.complete" ]; then
    echo "wxWidgets $wx_version from the cache ($wx_prefix)"
else
    echo "wxWidgets $wx_version: building (key $wx_key; about 10 minutes on 2 cores)"
    wx_tree=$(unpack_source wxwidgets3.2)
    rm -rf "$windows_out/wx" "$wx_prefix"
    quietly cmake -S "$wx_tree" -B "$windows_out/wx" -G Ninja --log-level=WARNING \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$wx_prefix" "${wx_options[@]}"
    quietly cmake --build "$windows_out/wx" -j "$jobs"
    quietly cmake --install "$windows_out/wx"
    printf '%s\n' "$wx_version" "$compiler_version" "${wx_options[@]}" >"$wx_prefix/.complete"
    # Older builds under other keys are of no further use, nor is the build tree.
    find "$windows_cache" -mindepth 1 -maxdepth 1 -name 'wx-*' ! -path "$wx_prefix" -exec rm -rf {} +
    rm -rf "$windows_out/wx" "$windows_src/wxwidgets3.2"
fi
end_stage

# Test discovery runs the test programs under wine while building.
begin_stage "wine prefix"
prepare_wine_prefix
end_stage

begin_stage "velmora"
trap stop_wineserver EXIT
start_wineserver
utf8cpp_dir=$(dirname "$(dpkg -L libutfcpp-dev | grep -m1 '/utf8cppConfig.cmake$')")
cmake -S . -B "$windows_project" -G Ninja --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DVELMORA_WARNINGS_AS_ERRORS=ON \
    -DVELMORA_WINDOWS_PREFIX="$windows_deps;$wx_prefix" -DVELMORA_BUILD_BENCH=ON \
    -Dutf8cpp_DIR="$utf8cpp_dir" -DwxWidgets_DIR="$wx_prefix/lib/cmake/wxWidgets"
cmake --build "$windows_project" -j "$jobs" --target \
    engine_tests rules_a_tests rules_b_tests windows_sharing_tests windows_file_holder \
    window_logic_tests window_tests window_end_to_end_tests velmora-a velmora-b cleanup_bench folder_listing_bench
end_stage

# A self-contained program imports nothing but DLLs that come with Windows;
# wine provides a stand-in for each of those, and for nothing else.
for program in velmora-a velmora-b; do
    exe=$windows_project/window/$program.exe
    imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
    for dll in $imports; do
        if [ ! -e "$WINEPREFIX/drive_c/windows/system32/${dll,,}" ]; then
            echo "$program.exe imports $dll, which is not part of Windows" >&2
            exit 1
        fi
    done
    echo "$program.exe: $(stat -c %s "$exe") bytes, imports $imports"
done

print_stage_report
