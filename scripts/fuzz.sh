#!/usr/bin/env bash
# Runs the clean-up fuzzer for longer than the tests do: scripts/fuzz.sh [seconds]
# It keeps what it learns in build/fuzz-corpus, so later runs start from there.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset asan
cmake --build --preset asan --target cleanup_fuzzer
mkdir -p build/fuzz-corpus
build/asan/tests/fuzz/cleanup_fuzzer -max_total_time="${1:-600}" -max_len=65536 build/fuzz-corpus
