#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/dependencies.sh
tessaro_install_dependencies

mapfile -t launcher < <(tessaro_ccache_options)
cmake -S . -B build/test -G Ninja "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON -DTESSARO_WARNINGS_AS_ERRORS=ON
cmake --build build/test --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build/test
exec ctest --output-on-failure --parallel "$(nproc)" "$@"
