#!/usr/bin/env bash
# Installs, builds and runs the whole test suite (in parallel).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
jobs="$(nproc)"
ctest --test-dir build --output-on-failure -j "$jobs" "$@"
