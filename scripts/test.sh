#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
source "$(dirname "$0")/common.sh"
configure_and_build -DTAV_BUILD_TESTS=ON
export QT_QPA_PLATFORM=offscreen
# The fuzzers first, so that the test runner's summary closes the output.
bash "$TOP/scripts/fuzz.sh"
cd "$BUILD"
# A test that ran out of its time (only the scanner tests have a limit) is run again, up to twice.
ctest --output-on-failure -j "$JOBS" --repeat after-timeout:3
