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
# The tests' temporary folders in memory when the machine has room there: a pack or a rebuild
# waits for each fdatasync, on a disk several milliseconds, and the kill tests make hundreds of
# them; in memory they return at once, and the tests check the same things. Open to everyone as
# /tmp is (a test reads its files as another user), and removed at the end with whatever a test
# stopped by its time limit left.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
  [ "$(df -Pk /dev/shm | awk 'NR==2 {print $4}')" -ge $((4 * 1024 * 1024)) ]; then
  TMPDIR=$(mktemp -d /dev/shm/tav-tests.XXXXXX)
  chmod 1777 "$TMPDIR"
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
# A test that ran out of its time (only the scanner tests have a limit) is run again, up to twice.
phase "the test runner" ctest --output-on-failure -j "$JOBS" --repeat after-timeout:3
