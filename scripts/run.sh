#!/usr/bin/env bash
# Installs what is missing, builds, and starts velmora-a (VELMORA_PROGRAM=velmora-b for the other).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
program="build/default/window/${VELMORA_PROGRAM:-velmora-a}"
if [ ! -x "$program" ]; then
    echo "Built the engine; the window programs are not part of this build yet." >&2
    exit 0
fi
exec "$program"
