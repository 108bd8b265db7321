#!/usr/bin/env bash
# Builds the Debian package tessaro_<version>_<arch>.deb in build/package, a Release build with
# Debian's hardening flags and without tests or benchmarks, and runs lintian on it.
#   ./scripts/package.sh            then: sudo apt install ./build/package/tessaro_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
tessaro_install_dependencies

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS=$(dpkg-buildflags --get CFLAGS)
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

mapfile -t launcher < <(tessaro_ccache_options)
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTESSARO_BUILD_TESTS=OFF -DTESSARO_BUILD_BENCHMARKS=OFF "${launcher[@]}"
cmake --build build/package --parallel "$(nproc)"
(cd build/package && cpack -G DEB)

deb=$(find build/package -maxdepth 1 -name 'tessaro_*.deb' -newer build/package/CMakeCache.txt \
    | sort | tail -n 1)
echo
echo "Package: $deb"
lintian --fail-on error "$deb"
echo
echo "Install it with: sudo apt install ./$deb"
