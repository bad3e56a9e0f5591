# Shared by run.sh and test.sh (sourced, not run): the Debian packages the program needs, the
# install step and the build. Works from any current folder.

OSA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OSA_BUILD="$OSA_ROOT/build"

# What the program is built and run with (xdg-utils opens the report pages; Xvfb takes the
# picture of the main menu where there is no display).
OSA_PACKAGES=(g++ cmake pkg-config qt6-base-dev qt6-translations-l10n libsqlite3-dev libzip-dev
              libxml2-dev libzint-dev qtkeychain-qt6-dev fonts-dejavu-core xdg-utils xvfb xauth)

# What the tests add: the peers they check the program against (the backup server, LibreOffice,
# openpyxl, poppler and zbar), the fuzzing compiler and the package check (dpkg-dev for the
# package's library dependencies, the validators of the menu entry and the metainfo, groff for the
# man pages).
OSA_TEST_PACKAGES=(libreoffice-calc-nogui python3-openpyxl poppler-utils zbar-tools
                   lighttpd lighttpd-mod-webdav lighttpd-mod-openssl openssl python3
                   clang-14 libclang-rt-14-dev
                   dpkg-dev desktop-file-utils appstream groff-base)

# System services that test peers' packages enable on installation; the tests start their own
# server on 127.0.0.1 and stop it, so none of these is left enabled or running.
OSA_TEST_SERVICES=(lighttpd)

osa_sudo=()
if [ "$(id -u)" -ne 0 ]; then
    osa_sudo=(sudo)
fi

# The named packages that dpkg does not report as installed, into the array OSA_MISSING.
osa_missing() {
    OSA_MISSING=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            OSA_MISSING+=("$p")
        fi
    done
}

# Installs the named packages that dpkg does not report as installed; nothing when all are there.
osa_install() {
    osa_missing "$@"
    if [ ${#OSA_MISSING[@]} -eq 0 ]; then
        return 0
    fi
    echo "Instaliram: ${OSA_MISSING[*]}"
    "${osa_sudo[@]}" apt-get update
    "${osa_sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${OSA_MISSING[@]}"
}

# Installs the test peers. A service their packages bring (a web server on port 80) is kept from
# starting while they install (policy-rc.d, the Debian way) and is then disabled; a service that
# was installed before is the machine owner's and stays as it is.
osa_install_test_peers() {
    osa_missing "${OSA_TEST_PACKAGES[@]}"
    if [ ${#OSA_MISSING[@]} -eq 0 ]; then
        return 0
    fi
    local fresh=() s
    for s in "${OSA_TEST_SERVICES[@]}"; do
        [ -e "/lib/systemd/system/$s.service" ] || [ -e "/etc/init.d/$s" ] || fresh+=("$s")
    done
    local policy=/usr/sbin/policy-rc.d own_policy=0
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' | "${osa_sudo[@]}" tee "$policy" >/dev/null
        "${osa_sudo[@]}" chmod 755 "$policy"
        own_policy=1
    fi
    local status=0
    osa_install "${OSA_TEST_PACKAGES[@]}" || status=$?
    if [ "$own_policy" -eq 1 ]; then
        "${osa_sudo[@]}" rm -f "$policy"
    fi
    for s in "${fresh[@]}"; do
        osa_disable_service "$s"
    done
    return "$status"
}

# Stops a system service and keeps it from starting at boot (systemd or the init script).
osa_disable_service() {
    if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
        "${osa_sudo[@]}" systemctl disable --now "$1" >/dev/null 2>&1 || true
    else
        if [ -x "/etc/init.d/$1" ]; then
            "${osa_sudo[@]}" "/etc/init.d/$1" stop >/dev/null 2>&1 || true
        fi
        if command -v update-rc.d >/dev/null; then
            "${osa_sudo[@]}" update-rc.d "$1" disable >/dev/null 2>&1 || true
        fi
        if command -v systemctl >/dev/null; then
            "${osa_sudo[@]}" systemctl disable "$1" >/dev/null 2>&1 || true
        fi
    fi
}

# Configures and builds everything in build/ with all cores; further arguments go to the configure step.
osa_build() {
    cmake -S "$OSA_ROOT" -B "$OSA_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$OSA_BUILD" -j "$(nproc)"
}

# The fuzzing build in build-fuzz/ (clang with libFuzzer and the sanitizers): the core library and
# the targets of fuzz/, which the tests of build/ then run.
OSA_FUZZ_BUILD="$OSA_ROOT/build-fuzz"
osa_build_fuzz() {
    cmake -S "$OSA_ROOT" -B "$OSA_FUZZ_BUILD" -DOSA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
    cmake --build "$OSA_FUZZ_BUILD" -j "$(nproc)"
}
