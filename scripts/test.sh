#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
source "$(dirname "$0")/common.sh"
# Each phase says how long it took, so that a slow machine shows where its time goes.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: $name took $((SECONDS - start)) s (${JOBS} jobs)"
}
phase "the build" configure_and_build -DTAV_BUILD_TESTS=ON
export QT_QPA_PLATFORM=offscreen
# The fuzzers first, so that the test runner's summary closes the output.
phase "the fuzzers (build and runs)" bash "$TOP/scripts/fuzz.sh"
cd "$BUILD"
# A test that ran out of its time (only the scanner tests have a limit) is run again, up to twice.
phase "the test runner" ctest --output-on-failure -j "$JOBS" --repeat after-timeout:3
