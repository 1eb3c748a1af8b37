#!/usr/bin/env bash
# Runs the engine, grid, report, settings-file and folder-lookup benchmarks one after the other,
# in one go, from a build made with -DTAV_BUILD_BENCH=ON (TAV_BUILD_DIR, else build/). Arguments
# go to dbf_bench. A missed target (grid_bench exits with 2) does not stop the others.
set -uo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TAV_BUILD_DIR:-$TOP/build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%F %T') UTC"
"$BUILD/bench/dbf_bench" "$@"
echo
"$BUILD/bench/ui/grid_bench"
echo
"$BUILD/bench/report/report_bench"
echo
"$BUILD/bench/ini_bench"
echo
"$BUILD/bench/lookup_bench"
