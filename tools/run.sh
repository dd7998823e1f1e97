#!/usr/bin/env bash
# Installs, builds and runs Trivanta. Without a display it runs under a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a ./build/trivanta "$@"
fi
exec ./build/trivanta "$@"
