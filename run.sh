#!/usr/bin/env bash
# Installs what is missing, builds a Release build and starts Tessaro.
#   ./run.sh          the demo: a simulated cross on a pseudo-terminal, paired and sent the demo
#                     programme by tessaroctl; with a display, the application then starts on
#                     that demo program folder with the simulator running and its port set
#   ./run.sh --real   the application on your own program folder and transmitter
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencies.sh
tessaro_install_dependencies

# Only what the demo and the application need: the tests and benchmarks are ./test.sh's.
mapfile -t launcher < <(tessaro_ccache_options)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCHMARKS=OFF
cmake --build build/release --parallel "$(nproc)" --target tessaro tessaroctl crosssim

real=0
if [[ "${1:-}" == --real ]]; then
    real=1
    shift
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
    cat <<TEXT
Tessaro is built (build/release/bin/tessaro), but there is no display to show its window.
Run it under a virtual display with:

    xvfb-run -a -s '-screen 0 1024x768x24' ./run.sh

Meanwhile, the demo without hardware and without a window:

TEXT
    scripts/demo.sh build/release/bin build/demo
    exit 0
fi

if ((real)); then
    exec build/release/bin/tessaro "$@"
fi

scripts/demo.sh build/release/bin build/demo --keep-running
simulator=$(cat build/demo/crosssim.pid)
trap 'kill "$simulator" 2>/dev/null || true' EXIT
echo
echo "Tessaro starts on the demo program folder build/demo/folder; the simulated cross answers"
echo "on $(head -n 1 build/demo/crosssim.out). To see the demo programme in the window: File >"
echo "Open > NORMAL PROGRAMME, then demo.db. ./run.sh --real uses your own folder and transmitter."
build/release/bin/tessaro --data-dir build/demo/folder "$@"
