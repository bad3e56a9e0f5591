#!/usr/bin/env bash
# Builds everything and runs all tests (the package check among them: package_check builds the
# Debian package and checks it unpacked); the last line of the output counts them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

osa_install "${OSA_PACKAGES[@]}"
osa_install_test_peers
osa_build_fuzz
osa_build "-DOSA_FUZZ_BUILD=$OSA_FUZZ_BUILD"
cd "$OSA_BUILD"
ctest --output-on-failure
