#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (under a virtual display when none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/kestrelvista95 "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" build/kestrelvista95 "$@"
