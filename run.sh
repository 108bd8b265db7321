#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts Tessaro.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencies.sh
tessaro_install_dependencies

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release --parallel "$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
    cat <<TEXT
Tessaro is built (build/release/bin/tessaro), but there is no display to show its window.
Run it under a virtual display with:

    xvfb-run -a -s '-screen 0 1024x768x24' ./run.sh

TEXT
    exit 0
fi
exec build/release/bin/tessaro "$@"
