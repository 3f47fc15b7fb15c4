#!/usr/bin/env bash
# Builds the Windows programs and their tests (build.sh), then runs under wine
# and Xvfb, as an unprivileged user: the engine's tests, the sharing tests with
# a second process, the window's logic tests, the window tests, the end-to-end
# test of velmora-a.exe driven from outside, and a screenshot (in
# build/windows/). Prints every skip with its reason and the time of each
# stage. Exits non-zero on any failure. Idempotent; needs no display and no
# input; runs as root or as a user.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash scripts/windows/build.sh </dev/null
source scripts/windows/common.sh

staged=
xvfb_pid=
cleanup()
{
    stop_wineserver
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    if [ -n "$staged" ]; then rm -rf "$staged"; fi
}
trap cleanup EXIT

# Wine run by root writes to read-only files, which Windows refuses to a
# user. Root runs the tests as a user of their own (made once), in a wine
# prefix of that user's per checkout; anyone else runs them as themselves.
begin_stage "test user"
if [ "$(id -u)" -eq 0 ]; then
    tester=velmora-wine
    if ! id -u "$tester" >/dev/null 2>&1; then
        useradd --system --user-group --create-home --home-dir "/var/lib/$tester" --shell /usr/sbin/nologin "$tester"
    fi
    tester_home=$(getent passwd "$tester" | cut -d: -f6)
    WINEPREFIX=$tester_home/prefix-$(printf '%s' "$PWD" | sha256sum | cut -c1-12)
    wine_user=(setpriv --reuid="$tester" --regid="$tester" --init-groups
               env HOME="$tester_home" USER="$tester" LOGNAME="$tester" WINEPREFIX="$WINEPREFIX")
fi
echo "wine runs as $("${wine_user[@]}" id -un), prefix $WINEPREFIX"
prepare_wine_prefix
# The test programs are copied where that user can reach them: a checkout
# (or $TMPDIR) may lie in a home folder closed to others.
staged=$(mktemp -d /tmp/velmora-windows-tests.XXXXXX)
chmod 755 "$staged"
for program in tests/engine_tests tests/rules_a_tests tests/rules_b_tests tests/windows_sharing_tests \
    tests/windows_file_holder tests/window/window_logic_tests tests/window/window_tests \
    tests/window/window_end_to_end_tests window/velmora-a; do
    cp "$windows_project/$program.exe" "$staged/"
done
end_stage

failed=()
failed_tests=()
# Runs one test program from the staged copies under wine as the test user and
# prints its outcome, every skip with its reason and, on failure, its output.
run_test_program()
{
    local name=$1 log=$windows_out/$1.log status
    shift
    run_under_wine "$name" "$log" "$@" && status=0 || status=$?
    # A program that printed nothing at all never reached its first test: wine
    # did not start it, or its output could not be written. Say so, show what
    # wine's own errors say, and start it once more; a test that fails prints.
    if [ "$status" -ne 0 ] && ! grep -q '^\[==========\] Running' "$log"; then
        echo "  $name: exit $status before its first test, with this output:"
        sed 's/^/    /' "$log"
        echo "  free space: $(df -h --output=avail "$windows_out" "$WINEPREFIX" | tail -n +2 | tr -s ' \n' ' ')"
        echo "  $name: started again, with wine's error messages on"
        WINEDEBUG=-all,err+all run_under_wine "$name" "$log" "$@" && status=0 || status=$?
    fi
    if [ "$status" -eq 0 ]; then
        awk -v name="$name" '
            /^\[==========\] [0-9]+ tests? from .* ran\./ { total = $2 }
            /^\[  PASSED  \] [0-9]+ tests?\./ { passed = $4 }
            /^\[  SKIPPED \] [0-9]+ tests?, listed below:/ { skipped = $4 }
            END { printf "  %s: %d tests, %d passed, %d skipped\n", name, total, passed, skipped }' "$log"
    else
        echo "  $name: FAILED (exit $status); its output:"
        sed 's/^/    /' "$log"
        failed+=("$name")
        mapfile -t -O "${#failed_tests[@]}" failed_tests < <(
            sed -n "s/^\[  FAILED  \] \([^ ,]*\).* ([0-9]* ms)\$/$name: \1/p" "$log")
    fi
    awk '/: Skipped$/ { getline reason; pending = 1; next }
         pending && /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
             sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, "")
             print "  skipped: " $0 ": " reason; pending = 0
         }' "$log"
}

# Runs one staged program under wine as the test user, its output in a log.
run_under_wine()
{
    local name=$1 log=$2 status=0
    shift 2
    (cd "$staged" && timeout 300 "${wine_user[@]}" env WINEDEBUG="$WINEDEBUG" wine "$name.exe" "$@" \
        </dev/null >"$log" 2>&1) || status=$?
    sed -i 's/\r$//' "$log"   # the C runtime's text mode ends lines with CR LF
    return "$status"
}

# One display for every program: wine's desktop process starts with the
# first wine program and keeps the display it found, or none. Large enough
# for the window at 200 %, which Windows would cut to the screen's size.
begin_stage "tests under wine"
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "Xvfb gave no display within 30 s" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
echo "  display $DISPLAY"
start_wineserver
for name in engine_tests rules_a_tests rules_b_tests windows_sharing_tests window_logic_tests; do
    run_test_program "$name"
done
end_stage

# Our users' Windows: the ANSI code page is 950, which decides between
# readings of a file that disagree. Wine takes it from the locale.
begin_stage "engine under code page 950"
LC_ALL=zh_TW.UTF-8 run_test_program engine_tests --gtest_filter='*Reading*:*Lossless*:*Rewrite*'
end_stage

begin_stage "window under wine"
run_test_program window_tests
run_test_program window_end_to_end_tests velmora-a.exe
end_stage

# A screen at 200 %: wine takes its scale from the registry.
begin_stage "window at 192 DPI"
set_wine_dpi 192
VELMORA_TEST_DPI=192 run_test_program window_end_to_end_tests velmora-a.exe --gtest_filter='*ScreenScale*'
set_wine_dpi 96
end_stage

# The screenshot: the window titled "Velmora" as it comes up.
begin_stage "screenshot"
screenshot=$windows_out/screenshot-windows.png
rm -f "$screenshot"
(cd "$staged" && "${wine_user[@]}" wine velmora-a.exe </dev/null >"$windows_out/velmora-a.log" 2>&1 &)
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
echo "  window $window titled \"$(xdotool getwindowname "$window")\"; screenshot: $screenshot"
stop_wineserver   # ends velmora-a.exe with the rest of this prefix's wine processes
end_stage

print_stage_report
if [ ${#failed[@]} -ne 0 ]; then
    echo "failed under wine: ${failed[*]}" >&2
    [ ${#failed_tests[@]} -eq 0 ] || printf '  %s\n' "${failed_tests[@]}" >&2
    exit 1
fi

# The installer and the portable zip, made from this build and checked under wine.
bash scripts/windows/test-installer.sh </dev/null
