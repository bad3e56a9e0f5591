#!/usr/bin/env bash
# Builds everything and runs all tests; the last line of the output counts them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

osa_install "${OSA_PACKAGES[@]}"
osa_build_fuzz
osa_build "-DOSA_FUZZ_BUILD=$OSA_FUZZ_BUILD"
cd "$OSA_BUILD"
ctest --output-on-failure
