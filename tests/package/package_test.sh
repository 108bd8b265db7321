#!/usr/bin/env bash
# The install tree and the Debian package of this build tree.
#  - tessaroctl from the build tree seeds a new program folder from the build tree's data;
#  - installed under a DESTDIR, it seeds from the installed data (marked, so a copy from the
#    sources or the build tree would show);
#  - the package holds the programs, the data, the desktop entry, the icon, the metainfo, the man
#    pages and the udev rule, nothing outside /usr, Depends computed from the libraries; the
#    desktop entry, the metainfo and the man pages pass their validators, and lintian finds no
#    error.
set -euo pipefail

while (($#)); do
    case $1 in
    --build) build=$2 ;;
    --cmake) cmake=$2 ;;
    --cpack) cpack=$2 ;;
    --version) version=$2 ;;
    --app-id) app_id=$2 ;;
    --tessaroctl) built_tessaroctl=$2 ;;
    --staged-data) staged=$2 ;;
    --port-detection) port_detection=$2 ;;
    *)
        echo "unknown argument $1" >&2
        exit 2
        ;;
    esac
    shift 2
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessaro-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() { echo "--- $*"; }

languages=(FRANCAIS ENGLISH NEDERLANDS ITALIANO)

# A new program folder seeded by `tessaroctl` from `data`: the settings file as shipped, the
# four language files, the standard folders.
check_seeded() {
    local folder=$1 data=$2 what=$3
    cmp -s "$folder/tiaoping.ini" "$data/tiaoping.ini" \
        || fail "$what: tiaoping.ini is not the one of $data"
    local language
    for language in "${languages[@]}"; do
        cmp -s "$folder/language/$language.ini" "$data/language/$language.ini" \
            || fail "$what: language/$language.ini is not the one of $data"
    done
    local sub
    for sub in Regedit Data1 Data2 temp; do
        [[ -d "$folder/$sub" ]] || fail "$what: no folder $sub"
    done
}

step "seeding from the build tree ($staged)"
"$built_tessaroctl" --data-dir "$work/from-build" crosses >/dev/null
check_seeded "$work/from-build" "$staged" "build tree"

step "DESTDIR install, then seeding from the installed data"
DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr >"$work/install.log"
installed_data=$work/root/usr/share/tessaro
printf '; the installed copy\n' >>"$installed_data/tiaoping.ini"
"$work/root/usr/bin/tessaroctl" --data-dir "$work/from-install" crosses >/dev/null
check_seeded "$work/from-install" "$installed_data" "installed"
grep -qx '; the installed copy' "$work/from-install/tiaoping.ini" \
    || fail "installed: the program folder was not seeded from the installed data"
shown=$("$work/root/usr/bin/tessaroctl" --version)
[[ "$shown" == "tessaroctl $version" ]] || fail "tessaroctl --version says \"$shown\""

step "the package"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" \
    || {
        cat "$work/cpack.log" >&2
        fail "cpack failed"
        exit 1
    }
deb=$(find "$work/package" -maxdepth 1 -name "tessaro_${version}_*.deb")
[[ -f "$deb" ]] || {
    fail "no tessaro_${version}_<arch>.deb"
    exit 1
}
echo "$(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"

expected=(
    /usr/bin/tessaro /usr/bin/tessaroctl /usr/bin/crosssim
    /usr/share/tessaro/tiaoping.ini
    /usr/share/applications/tessaro.desktop
    "/usr/share/metainfo/$app_id.metainfo.xml"
    /usr/share/icons/hicolor/scalable/apps/tessaro.svg
    /usr/lib/udev/rules.d/60-tessaro.rules
    /usr/share/man/man1/tessaro.1.gz /usr/share/man/man1/tessaroctl.1.gz
    /usr/share/man/man1/crosssim.1.gz
    /usr/share/doc/tessaro/copyright /usr/share/doc/tessaro/changelog.gz
)
for language in "${languages[@]}"; do
    expected+=("/usr/share/tessaro/language/$language.ini")
done
for size in 16 22 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/tessaro.png")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" "$work/contents" || fail "the package has no $path"
done
outside=$(grep -v -e '^/$' -e '^/usr/' "$work/contents" || true)
[[ -z "$outside" ]] || fail "files outside /usr: $outside"
grep -q '/demo' "$work/contents" && fail "the demo's material is in the package"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libqt6core6 libqt6widgets6 libqt6serialport6 libqt6sql6-sqlite; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library"
done
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package version is not $version"
[[ -n "$(dpkg-deb -f "$deb" Section)" ]] || fail "no Section"

step "validators"
dpkg-deb -x "$deb" "$work/unpacked"
unpacked=$work/unpacked/usr
desktop-file-validate "$unpacked/share/applications/tessaro.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$unpacked/share/metainfo/$app_id.metainfo.xml" \
    || fail "appstreamcli validate"
[[ "$(file -b --mime-type "$unpacked/share/icons/hicolor/48x48/apps/tessaro.png")" == image/png ]] \
    || fail "the 48x48 icon is not a PNG"
for page in tessaro tessaroctl crosssim; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l "$unpacked/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "man page $page: $warnings"
done
zgrep -q -- '--data-dir' "$unpacked/share/man/man1/tessaroctl.1.gz" \
    || fail "the tessaroctl man page does not describe its options"

# The rule opens the adapter that port detection looks for.
vendor=$(sed -n 's/.*FtdiVendorId = 0x\([0-9A-Fa-f]\{4\}\);.*/\1/p' "$port_detection")
rule=$unpacked/lib/udev/rules.d/60-tessaro.rules
[[ -n "$vendor" ]] || fail "no vendor id found in $port_detection"
grep -E "^SUBSYSTEM==\"tty\".*ATTRS\\{idVendor\\}==\"${vendor,,}\".*TAG\\+=\"uaccess\"" "$rule" \
    >/dev/null || fail "the udev rule does not give access to vendor $vendor"

step "lintian"
if lintian --fail-on error "$deb" \
    >"$work/lintian.log" 2>&1; then
    cat "$work/lintian.log"
else
    cat "$work/lintian.log" >&2
    fail "lintian reports errors"
fi

if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "package test passed"
