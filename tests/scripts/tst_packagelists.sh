#!/usr/bin/env bash
# The run command installs what building and running need, the test command adds the test peers:
# a user who only runs the program gets no web server, office suite or second compiler, and gets
# the opener of report pages.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/setup.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
has() { local want=$1 p; shift; for p in "$@"; do [ "$p" = "$want" ] && return 0; done; return 1; }

for p in xdg-utils qt6-base-dev g++ cmake fonts-dejavu-core; do
    has "$p" "${OSA_PACKAGES[@]}" || fail "OSA_PACKAGES bez $p"
done
for p in lighttpd lighttpd-mod-webdav libreoffice-calc-nogui clang-14 zbar-tools poppler-utils python3-openpyxl \
         desktop-file-utils appstream dpkg-dev; do
    has "$p" "${OSA_PACKAGES[@]}" && fail "OSA_PACKAGES (run.sh) instalira ispitni paket $p"
    has "$p" "${OSA_TEST_PACKAGES[@]}" || fail "OSA_TEST_PACKAGES bez $p"
done
# Every service of a test peer that may be installed here is one the test command disables.
has lighttpd "${OSA_TEST_SERVICES[@]}" || fail "OSA_TEST_SERVICES bez lighttpd"

grep -q 'OSA_TEST_PACKAGES\|osa_install_test_peers' "$root/scripts/run.sh" && fail "run.sh instalira ispitne pakete"
grep -q '^osa_install_test_peers$' "$root/scripts/test.sh" || fail "test.sh ne instalira ispitne pakete"
echo "popisi paketa su razdvojeni"
