#!/usr/bin/env bash
# Runs the Windows build of the benchmark under wine, passing on its options
# (--scale 0.2 for a shorter run). scripts/windows/build.sh builds it. Wine
# runs as the caller, in the build's own prefix; the benchmark writes only its
# own files, in wine's temporary folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/common.sh

bench=$windows_project/bench/cleanup_bench.exe
if [ ! -f "$bench" ]; then
    echo "no cleanup_bench.exe: run scripts/windows/build.sh first" >&2
    exit 1
fi
trap stop_wineserver EXIT
prepare_wine_prefix
start_wineserver
wine "$bench" "$@"
