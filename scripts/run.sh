#!/usr/bin/env bash
# Sets up, builds an optimised Lumora with its program data, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMORA_TESTS=OFF -DLUMORA_BENCH=ON >/dev/null
# The content-server folder too (build-release/server), which README's server step serves.
cmake --build build-release --target lumora lumora_server_folder
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Lumora needs a display: run this from a desktop session, or under a virtual display with: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
exec build-release/lumora "$@"
