#!/usr/bin/env bash
# Installs the Debian 12 packages Tessaro builds, runs and tests with, when any is missing.
# Sourced by run.sh and test.sh; safe to run on its own.
set -euo pipefail

TESSARO_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite qt6-tools-dev-tools
    libqt6svg6 qt6-translations-l10n
    libsimpleini-dev libzip-dev pxlib-dev libbenchmark-dev libgif-dev
    fonts-liberation2 xvfb xauth strace
    dpkg-dev file man-db desktop-file-utils appstream lintian librsvg2-bin help2man
)

# The fuzz build only (scripts/fuzz.sh): clang with libFuzzer and its sanitizer runtimes.
TESSARO_FUZZ_PACKAGES=(ccache clang-14 libclang-rt-14-dev libfuzzer-14-dev)

# Prints the packages of the named list (default TESSARO_PACKAGES) that are not installed.
tessaro_missing_packages() {
    local -n wanted="${1:-TESSARO_PACKAGES}"
    local package status
    for package in "${wanted[@]}"; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        [[ "$status" == "install ok installed" ]] || printf '%s\n' "$package"
    done
}

# Installs what is missing of the named list (default TESSARO_PACKAGES).
tessaro_install_dependencies() {
    local missing
    mapfile -t missing < <(tessaro_missing_packages "${1:-TESSARO_PACKAGES}")
    ((${#missing[@]} == 0)) && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || {
            echo "error: packages missing (${missing[*]}) and no sudo to install them" >&2
            return 1
        }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# Compiler launcher options for cmake: ccache, so that a rebuild after a small change takes
# seconds. Sources are hashed relative to the clone, so clones and work trees share the cache.
tessaro_ccache_options() {
    command -v ccache >/dev/null || return 0
    printf '%s\n' -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_NOHASHDIR=1

tessaro_install_fuzz_dependencies() {
    tessaro_install_dependencies TESSARO_FUZZ_PACKAGES
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    tessaro_install_dependencies
fi
