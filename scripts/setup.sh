# Shared by run.sh and test.sh (sourced, not run): the Debian packages the program needs, the
# install step and the build. Works from any current folder.

OSA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OSA_BUILD="$OSA_ROOT/build"

# What the program is built and run with.
OSA_PACKAGES=(g++ cmake pkg-config qt6-base-dev qt6-translations-l10n libsqlite3-dev libzip-dev
              libxml2-dev libzint-dev qtkeychain-qt6-dev fonts-dejavu-core xvfb xauth
              libreoffice-calc-nogui python3-openpyxl poppler-utils zbar-tools
              lighttpd lighttpd-mod-webdav lighttpd-mod-openssl openssl python3
              clang-14 libclang-rt-14-dev)

# Installs the named packages that dpkg does not report as installed; nothing when all are there.
osa_install() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Instaliram: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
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
