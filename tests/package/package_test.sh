#!/usr/bin/env bash
# The install tree and the Debian package of this build tree.
#  - tessaroctl from the build tree starts a new program folder with the build tree's default
#    settings and copies no other shipped file;
#  - installed under a DESTDIR, it reads the installed data (marked, so a copy from the sources
#    or the build tree would show): a language a newer package brings is used, a folder an
#    earlier version filled with copies is tidied, the user's changed language file is kept and
#    used;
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

# A new program folder started by `tessaroctl` on `data`: the default settings without the
# animation catalogue (read where installed), the standard folders, and no copy of the shipped
# language files, documents or movies.
check_fresh() {
    local folder=$1 data=$2 what=$3
    grep -qi '^Language=' "$folder/tiaoping.ini" \
        || fail "$what: tiaoping.ini does not hold the default settings of $data"
    grep -qi '^\[AnimationList\]' "$folder/tiaoping.ini" \
        && fail "$what: the catalogue was copied into the settings"
    local copies
    copies=$(cd "$folder" && find language FAQ video -type f 2>/dev/null || true)
    [[ -z "$copies" ]] || fail "$what: shipped data copied into the program folder: $copies"
    local sub
    for sub in Regedit Data1 Data2 temp language; do
        [[ -d "$folder/$sub" ]] || fail "$what: no folder $sub"
    done
}

step "a new program folder from the build tree ($staged)"
"$built_tessaroctl" --data-dir "$work/from-build" crosses >/dev/null
check_fresh "$work/from-build" "$staged" "build tree"

step "DESTDIR install, then a new program folder on the installed data"
DESTDIR="$work/root" "$cmake" --install "$build" --prefix /usr >"$work/install.log"
bin=$work/root/usr/bin
installed_data=$work/root/usr/share/tessaro
printf '[packagetest]\nmarker=the installed copy\n' >>"$installed_data/tiaoping.ini"
"$bin/tessaroctl" --data-dir "$work/from-install" crosses >/dev/null
check_fresh "$work/from-install" "$installed_data" "installed"
grep -q 'the installed copy' "$work/from-install/tiaoping.ini" \
    || fail "installed: the settings are not the installed defaults"
shown=$("$bin/tessaroctl" --version)
[[ "$shown" == "tessaroctl $version" ]] || fail "tessaroctl --version says \"$shown\""
for program in tessaro tessaroctl crosssim; do
    shown=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb HOME="$work/nohome" \
        "$bin/$program" --version 2>&1) || fail "$program --version without a display failed: $shown"
done
[[ ! -e "$work/nohome" ]] || fail "--version made files in the home folder"
[[ -f "$work/root/usr/share/bash-completion/completions/tessaroctl" ]] \
    || fail "no bash completion installed"

step "the installed data is what the programs read"
# The installed crosssim on a pseudo-terminal; the clock's history record is named by the
# language file of the folder's settings, so the history shows which file was read.
sim_out=$work/crosssim.out
"$bin/crosssim" --cross LD010-0006 --quiet >"$sim_out" 2>"$work/crosssim.log" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
port=
for _ in $(seq 100); do
    port=$(head -n 1 "$sim_out" 2>/dev/null || true)
    [[ -n "$port" ]] && break
    sleep 0.1
done
[[ -n "$port" ]] || fail "the installed crosssim did not start"
clock_name() { # FOLDER: the name the history gives a clock setting, after pairing and setting
    local folder=$1
    "$bin/tessaroctl" --data-dir "$folder" --port "$port" pair LD010-0006 >/dev/null 2>&1 \
        && "$bin/tessaroctl" --data-dir "$folder" --port "$port" set-time >/dev/null 2>&1 \
        && "$bin/tessaroctl" --data-dir "$folder" history 2>/dev/null
}
set_language() { sed -i "s/^Language=.*/Language=$2/" "$1/tiaoping.ini"; }

# A language a newer package brings reaches an existing folder.
printf '[Translations]\ntpform.TimeMenu.Caption=Uhren &stellen\n' \
    >"$installed_data/language/DEUTSCH.ini"
set_language "$work/from-install" DEUTSCH
clock_name "$work/from-install" | grep -q 'Uhren' \
    || fail "a language file new in the installed data is not used"
[[ ! -e "$work/from-install/language/DEUTSCH.ini" ]] || fail "the new language file was copied"

# A folder an earlier version filled with copies of everything it shipped, one changed since.
earlier=$work/earlier
mkdir -p "$earlier"
(cd "$installed_data" && tar --exclude=./demo -cf - .) | (cd "$earlier" && tar -xf -)
sed -i 's/^tpform.TimeMenu.Caption=.*/tpform.TimeMenu.Caption=Clocks of our shop/' \
    "$earlier/language/ENGLISH.ini"
set_language "$earlier" ENGLISH
clock_name "$earlier" | grep -q 'Clocks of our shop' \
    || fail "the user's changed language file is not used"
[[ -f "$earlier/language/ENGLISH.ini" ]] || fail "the user's changed language file was removed"
left=$(cd "$earlier" && find language FAQ video -type f ! -name ENGLISH.ini 2>/dev/null || true)
[[ -z "$left" ]] || fail "unchanged copies of the shipped data were kept: $(echo $left | head -c 300)"
kill "$sim" 2>/dev/null || true

# A portable install (settings beside the programs) keeps its folder as it is.
portable=$work/portable
mkdir -p "$portable"
cp "$bin/tessaroctl" "$portable/"
(cd "$installed_data" && tar --exclude=./demo -cf - .) | (cd "$portable" && tar -xf -)
before=$(cd "$portable" && find . -type f | sort)
HOME="$work/portable-home" "$portable/tessaroctl" crosses >/dev/null
after=$(cd "$portable" && find . -type f | sort)
[[ "$before" == "$after" ]] || fail "the portable folder changed: $(diff <(echo "$before") <(echo "$after"))"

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
    /usr/share/bash-completion/completions/tessaroctl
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
for page in tessaro tessaroctl crosssim; do
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$unpacked/share/man/man1/$page.1.gz" 2>/dev/null)
    grep -q '^EXIT STATUS' <<<"$text" || fail "man page $page has no EXIT STATUS"
done
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$unpacked/share/man/man1/tessaroctl.1.gz" 2>/dev/null)
for command in pair crosses unpair set-time broadcast-time brightness hours send \
    'programme show' 'programme export' 'programme import' render history version upgrade; do
    grep -qE "^ {7}$command( |$)" <<<"$text" || fail "the tessaroctl man page lacks $command"
done
grep -q '^License: Apache-2.0' "$work/unpacked/usr/share/doc/tessaro/copyright" \
    || fail "the copyright file does not say Apache-2.0"
grep -q '<project_license>Apache-2.0</project_license>' \
    "$unpacked/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo has no project_license"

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
