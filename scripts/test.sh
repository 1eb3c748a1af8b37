#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
source "$(dirname "$0")/common.sh"
configure_and_build -DTAV_BUILD_TESTS=ON
export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure -j "$JOBS"
bash "$TOP/scripts/fuzz.sh"  # only reached when ctest passed (set -e)
