#!/usr/bin/env bash
# Builds the Windows programs and the engine's tests (build.sh), runs the
# tests under wine, then starts velmora-a.exe under wine and Xvfb and checks
# that its window comes up; the screenshot lands in build/windows/. Exits
# non-zero on any failure. Idempotent; needs no display and no input.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/windows/build.sh </dev/null
source scripts/windows/common.sh

xvfb_pid=
cleanup()
{
    stop_wineserver
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

begin_stage "tests under wine"
start_wineserver
# The window programs' own tests need the GTK build and a desktop session.
ctest_status=0
timeout 900 ctest --test-dir "$windows_project" --output-on-failure --timeout 300 -j2 \
    -E '_NOT_BUILT$|^window_' </dev/null || ctest_status=$?
# Every skip with its reason, as the test gave it.
awk '/: Skipped$/ { getline reason; pending = 1; next }
     pending && /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
         sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, "")
         print "  skipped: " $0 ": " reason; pending = 0
     }' "$windows_project/Testing/Temporary/LastTest.log"
stop_wineserver
end_stage
[ "$ctest_status" -eq 0 ] || { echo "tests under wine failed" >&2; exit "$ctest_status"; }

# Smoke test: the window titled "Velmora" appears on a display of its own.
begin_stage "window under wine"
screenshot=$windows_out/screenshot-windows.png
rm -f "$screenshot"
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
wineserver -p </dev/null >/dev/null 2>&1
wineserver_running=1
(cd "$windows_project/window" && wine velmora-a.exe </dev/null >"$windows_out/velmora-a.log" 2>&1 &)
window=
for _ in $(seq 120); do
    window=$(xdotool search --name '^Velmora$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.5
done
if [ -z "$window" ]; then
    echo "no window titled Velmora appeared within 60 s" >&2
    cat "$windows_out/velmora-a.log" >&2
    exit 1
fi
sleep 2   # let it paint
import -window "$window" "$screenshot"
echo "window $window titled \"$(xdotool getwindowname "$window")\"; screenshot: $screenshot"
stop_wineserver   # ends velmora-a.exe with the rest of this prefix's wine processes
end_stage

print_stage_report

# The installer and the portable zip, made from this build and checked under wine.
bash scripts/windows/test-installer.sh </dev/null
