#!/usr/bin/env bash
# Builds the libFuzzer targets of the dBASE engine with clang in build-fuzz and runs each one
# for a minute on its seeds (generated files plus the real files of the shared test data).
# Fails when any target crashes, hangs or trips a sanitizer; the input that did it is kept in
# build-fuzz/artifacts/. The real files are looked for where the tests look for them: in
# $TAV_TESTDATA_DIR, else in the shared/testdata folder beside the clone; without them the
# targets start from the generated seeds alone.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_BUILD=${TAV_FUZZ_BUILD_DIR:-$TOP/build-fuzz}
FUZZ_SECONDS=${TAV_FUZZ_SECONDS:-60}
TESTDATA=${TAV_TESTDATA_DIR:-$TOP/../shared/testdata}/dbase
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}

cmake -S "$TOP" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAV_FUZZ=ON -DTAV_BUILD_TESTS=OFF -DTAV_BUILD_APPS=OFF -DTAV_BUILD_BENCH=OFF >/dev/null
cmake --build "$FUZZ_BUILD" -j "$(nproc)" --target dbf_fuzz_seeds fuzz_dbf fuzz_dbt fuzz_mdx

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ARTIFACTS=$FUZZ_BUILD/artifacts
mkdir -p "$ARTIFACTS"
"$FUZZ_BUILD/tests/fuzz/dbf_fuzz_seeds" "$WORK/seeds"
[ -d "$TESTDATA" ] || echo "fuzz: no real files in $TESTDATA (TAV_TESTDATA_DIR); generated seeds only"

pids=()
for kind in dbf dbt mdx; do
  corpus=$WORK/corpus-$kind
  mkdir -p "$corpus"
  cp "$WORK/seeds/$kind/"* "$corpus/"
  # Inputs that once crashed the engine: replayed first, so a regression fails at once.
  find "$TOP/tests/fuzz/regressions" -type f -iname "*.$kind" -exec cp {} "$corpus/" \;
  if [ -d "$TESTDATA" ]; then
    n=0
    while IFS= read -r -d '' f; do
      n=$((n + 1))
      cp "$f" "$corpus/real-$n-$(basename "$f")"
    done < <(find "$TESTDATA" -type f -iname "*.$kind" -print0)
  fi
  # Each target runs in its own folder: libFuzzer writes there, and the target's files go to
  # its own temporary folder.
  (
    cd "$WORK" &&
    "$FUZZ_BUILD/tests/fuzz/fuzz_$kind" "$corpus" -max_total_time="$FUZZ_SECONDS" -max_len=65536 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$ARTIFACTS/fuzz_$kind-" >"$WORK/fuzz_$kind.log" 2>&1
  ) &
  pids+=($!)
done

passed=0
failed=0
for i in 0 1 2; do
  kind=(dbf dbt mdx)
  k=${kind[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$k: no crash in ${FUZZ_SECONDS}s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$WORK/fuzz_$k.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz_$k: FAILED — log tail:"
    tail -n 60 "$WORK/fuzz_$k.log"
    failed=$((failed + 1))
    continue
  fi
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
