#!/usr/bin/env bash
# Draws again the pictures of our windows that the questions-and-answers documents show, in the
# four languages, into tools/faqgen/documents/images/<language>/. A maintainer tool: the
# pictures are kept in the repository and the build only reads them. Run it after a change to
# one of the windows shown, look at the pictures, and commit them.
#
#   scripts/faq-screenshots.sh [BUILD_DIR]     (default build/test, configured as test.sh does)
#
# pngquant and optipng (Debian packages of the same names) make the files smaller when they
# are installed; the pictures are written either way.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/dependencies.sh
tessaro_install_dependencies
build=${1:-build/test}
images=tools/faqgen/documents/images

# A fresh clone has no build folder yet: configure it as test.sh does.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    mapfile -t launcher < <(tessaro_ccache_options)
    cmake -S . -B "$build" -G Ninja "${launcher[@]}" \
        -DCMAKE_BUILD_TYPE=Debug -DTESSARO_SANITIZE=ON -DTESSARO_WARNINGS_AS_ERRORS=ON
fi
cmake --build "$build" --target faqshots
rm -rf "$images"
mkdir -p "$images"
# Offscreen on a 1280 x 800 screen: the same pictures on every machine, with no desktop's title
# bars or theme, and room for every window without scrolling.
QT_QPA_PLATFORM="offscreen:configfile=$PWD/tests/gui/screen-1280x800.json" ASAN_OPTIONS=detect_leaks=0 \
    "$build/bin/faqshots" "$PWD/data" "$images" \
    2> >(grep -v 'This plugin does not support' >&2)

if command -v pngquant >/dev/null; then
    pngquant --force --ext .png --speed 1 --quality 80-100 --strip -- "$images"/*/*.png
fi
if command -v optipng >/dev/null; then
    optipng -quiet -o2 -strip all "$images"/*/*.png
fi
du -ch "$images"/*/*.png | tail -1
