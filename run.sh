#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game: in a window when a
# display is available, otherwise headless for a short run. Extra arguments go
# to the game (see README).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target tarvoquest
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/dev/tarvoquest "$@"
else
  echo "No display: running headless for 10 seconds with --trace."
  exec build/dev/tarvoquest --headless --seconds 10 --trace "$@"
fi
