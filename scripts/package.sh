#!/usr/bin/env bash
# Installs what is missing, builds, and makes the Debian package build/kestrelvista95_*.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
cd build
rm -f kestrelvista95_*.deb
cpack -G DEB
