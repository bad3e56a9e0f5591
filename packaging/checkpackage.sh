#!/usr/bin/env bash
# Builds the Debian package of the build folder and checks it as a user gets it: unpacked into a
# scratch root (dpkg -x, which changes nothing on this machine), the installed programs answer
# --version and find their data files, a verb that needs a label layout and one that needs the
# spreadsheet template work from there, and the menu entry, metainfo and man pages pass their
# validators.
#   checkpackage.sh BUILD_FOLDER VERSION APP_ID [CPACK]
set -euo pipefail
build=$1 version=$2 id=$3 cpack=${4:-cpack}

scratch=$(mktemp -d /tmp/osa-package-check.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "PAKET: $*" >&2; exit 1; }

arch=$(dpkg --print-architecture)
deb="$build/package/osa_${version}_${arch}.deb"
rm -f "$deb"
(cd "$build" && "$cpack" -G DEB -B "$build/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack"; }
rm -rf "$build/package/_CPack_Packages"
[ -s "$deb" ] || fail "nema $deb"

[ "$(dpkg-deb -f "$deb" Package)" = osa ] || fail "ime paketa"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "inačica paketa"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libsqlite3-0 xdg-utils; do
    [[ "$depends" == *"$need"* ]] || fail "Depends bez $need: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
for f in bin/osa bin/osa-cli share/osa/libusoft_osa.xlsx share/osa/labels/ptouch8.nlj \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" share/man/man1/osa.1 share/man/man1/osa-cli.1; do
    [ -s "$usr/$f" ] || fail "nema /usr/$f"
done

# The installed programs, with no display and no platform chosen, as in a terminal over ssh; the
# user's runtime and settings folders are the scratch folder's.
mkdir -m 700 "$scratch/runtime" "$scratch/config"
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch/runtime" \
        XDG_CONFIG_HOME="$scratch/config" "$@"
}
for program in osa osa-cli; do
    out=$(run "$usr/bin/$program" --version) || fail "$program --version"
    [[ "$out" == "$program $version"* ]] || fail "$program --version: $out"
    [[ "$out" == *"podaci programa: $usr/share/osa"* ]] || fail "$program ne nalazi podatke: $out"
    out=$(run "$usr/bin/$program" --help) || fail "$program --help"
    [[ "$out" == "Uporaba: $program "* ]] || fail "$program --help: $out"
done

# The template: a new folder has none of its own, so the export fills the program's.
cli="$usr/bin/osa-cli"
work="$scratch/nova"
run "$cli" --folder "$work" nova-mapa >/dev/null || fail "nova-mapa"
[ ! -e "$work/libusoft_osa.xlsx" ] || fail "nova-mapa je napravila predložak u mapi"
sheet=$(run "$cli" --folder "$work" izvoz-libusoft) || fail "izvoz-libusoft"
[ -s "$sheet" ] || fail "izvoz-libusoft nije napisao $sheet"

# A label layout: the demo folder has none of its own.
demo="$scratch/skola"
run "$cli" --folder "$demo" demo >/dev/null || fail "demo"
ls "$demo"/*.nlj >/dev/null 2>&1 && fail "demo mapa ima svoje predloške naljepnica"
run "$cli" --folder "$demo" oznaci --sve >/dev/null || fail "oznaci"
run "$cli" --folder "$demo" naljepnice osa --pdf "$scratch/naljepnice.pdf" >/dev/null || fail "naljepnice"
head -c 5 "$scratch/naljepnice.pdf" | grep -q '%PDF-' || fail "naljepnice nisu PDF"

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
for page in osa osa-cli; do
    warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$usr/share/man/man1/$page.1" 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
done
grep -q 'izvoz\\-libusoft' "$usr/share/man/man1/osa-cli.1" || fail "osa-cli.1 bez naredbi"
echo "paket $(basename "$deb") je ispravan"
