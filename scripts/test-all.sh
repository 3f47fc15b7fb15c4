#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in both presets:
# the release build and the address+undefined sanitizer build (with the fuzzer),
# and once more in a plain Release configuration as a packager builds it;
# then checks the Linux package built from the release build, and finally
# cross-builds the Windows programs, runs every test under wine as an
# unprivileged user and checks the installer and zip.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

for preset in default asan; do
    echo "=== preset: $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    # Window tests need a display; xvfb-run gives each run its own.
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" ctest --preset "$preset"
done

# A packager's plain build: no preset, the distribution's compiler at -O3,
# warnings not taken as errors. It must build and its tests pass all the same.
echo "=== plain Release build"
cmake -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" ctest --test-dir build/release --output-on-failure

echo "=== Linux package"
bash scripts/test-package.sh

# The Windows programs, cross-built and tested under wine; wxWidgets for
# Windows is built once and then kept in the user's cache folder.
echo "=== Windows programs"
bash scripts/windows/test.sh
