#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for a minute on its
# seeds (TAV_FUZZ_SECONDS), as many at once as there are cores (TAV_FUZZ_JOBS), so that each
# target has a core for its minute: nine at once on two cores would give each a fifth of one.
# Unless told, the minute shrinks on a small machine so that the runs stay within about two
# minutes (on two cores, seven rounds of 17 seconds): every target still replays its seeds and
# the old crashes first; a longer search is TAV_FUZZ_SECONDS=600.
# Fails when any target crashes, hangs or trips a sanitizer; the input that did it is kept in
# build-fuzz/artifacts/.
#   dbf dbt mdx   the dBASE files: generated seeds plus the real files of the shared test data
#                 (looked for in $TAV_TESTDATA_DIR, else in shared/testdata beside the clone)
#   keyexpr       index key expressions: the tags of the program's table definitions
#   template      report templates: the program's own .TLD files
#   expr filter   report expressions and stored filters: those of the program's templates
#   mask ini      picture masks and settings files: tests/fuzz/seeds
#   zip           backup archives as a restore reads and extracts them: tests/fuzz/seeds
#   pnd           pending-work records as planted in a year's PENDIENTE folder: tests/fuzz/seeds
#   gengrup       the group generator's ".dtg" file: tests/fuzz/seeds
#   intercambio   the exchange tables of the group and timetable tools (first byte: which
#                 table, then its .DBF): tests/fuzz/seeds
#   horario       the timetable program's tables (first byte: which table): tests/fuzz/seeds
# Every kind also starts from tests/fuzz/seeds/<kind>/ and replays first the inputs of
# tests/fuzz/regressions/ ending in .<kind>, so an old crash fails at once.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_BUILD=${TAV_FUZZ_BUILD_DIR:-$TOP/build-fuzz}
FUZZ_JOBS=${TAV_FUZZ_JOBS:-$(nproc)}
TESTDATA=${TAV_TESTDATA_DIR:-$TOP/../shared/testdata}/dbase
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
KINDS=(dbf dbt mdx keyexpr template expr filter mask ini zip pnd)
KINDS+=(gengrup intercambio horario)
ROUNDS=$(((${#KINDS[@]} + FUZZ_JOBS - 1) / FUZZ_JOBS))
FUZZ_SECONDS=${TAV_FUZZ_SECONDS:-$((120 / ROUNDS < 60 ? 120 / ROUNDS : 60))}

# Line tables only: enough for the sanitizers' reports, at a fraction of full debug information.
cmake -S "$TOP" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAV_PCH=ON -DTAV_FUZZ=ON -DTAV_BUILD_TESTS=OFF -DTAV_BUILD_APPS=OFF -DTAV_BUILD_BENCH=OFF >/dev/null
cmake --build "$FUZZ_BUILD" -j "$(nproc)" --target dbf_fuzz_seeds "${KINDS[@]/#/fuzz_}"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
ARTIFACTS=$FUZZ_BUILD/artifacts
mkdir -p "$ARTIFACTS"
"$FUZZ_BUILD/tests/fuzz/dbf_fuzz_seeds" "$WORK/seeds"
[ -d "$TESTDATA" ] || echo "fuzz: no real files in $TESTDATA (TAV_TESTDATA_DIR); generated seeds only"

# Texts the program itself stores, one seed file each: tag expressions of the table
# definitions, and the expressions and filters of the templates.
python3 - "$TOP" "$WORK/seeds" <<'PY'
import glob, html, json, os, re, sys
top, out = sys.argv[1], sys.argv[2]
def seed(kind, texts):
    os.makedirs(os.path.join(out, kind), exist_ok=True)
    for i, t in enumerate(sorted(set(t for t in texts if t.strip()))):
        with open(os.path.join(out, kind, "own-%d" % i), "w", encoding="utf-8") as f:
            f.write(t)
keys = []
for path in glob.glob(os.path.join(top, "resources/schema/**/*.json"), recursive=True):
    try:
        table = json.load(open(path, encoding="utf-8"))
    except ValueError:
        continue
    for tag in table.get("tags", []) if isinstance(table, dict) else []:
        keys += [tag.get("expr", ""), tag.get("for", "")]
seed("keyexpr", keys)
exprs, filters = [], []
for path in glob.glob(os.path.join(top, "resources/programa/*.TLD")):
    xml = open(path, encoding="utf-8", errors="replace").read()
    exprs += [html.unescape(m) for m in re.findall(r'<(?:expression|check|memo)\b[^>]*\btext="([^"]*)"', xml)]
    exprs += [html.unescape(m) for m in re.findall(r'<group\b[^>]*\bexpression="([^"]*)"', xml)]
    filters += [html.unescape(m) for m in re.findall(r'\bfilter="([^"]*)"', xml)]
seed("expr", exprs)
seed("filter", filters)
PY
mkdir -p "$WORK/seeds/template"
cp "$TOP"/resources/programa/*.TLD "$WORK/seeds/template/"

for kind in "${KINDS[@]}"; do
  corpus=$WORK/corpus-$kind
  mkdir -p "$corpus"
  [ -d "$WORK/seeds/$kind" ] && cp "$WORK/seeds/$kind/"* "$corpus/" 2>/dev/null || true
  [ -d "$TOP/tests/fuzz/seeds/$kind" ] && cp "$TOP/tests/fuzz/seeds/$kind/"* "$corpus/"
  find "$TOP/tests/fuzz/regressions" -type f -iname "*.$kind" -exec cp {} "$corpus/" \;
  if [ -d "$TESTDATA" ] && [[ $kind == dbf || $kind == dbt || $kind == mdx ]]; then
    n=0
    while IFS= read -r -d '' f; do
      n=$((n + 1))
      cp "$f" "$corpus/real-$n-$(basename "$f")"
    done < <(find "$TESTDATA" -type f -iname "*.$kind" -print0)
  fi
  # Each target runs in its own folder: libFuzzer writes there, and the target's files go to
  # its own temporary folder.
  mkdir -p "$WORK/run-$kind"
  while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_JOBS" ]; do wait -n || true; done
  (
    rc=0
    cd "$WORK/run-$kind" &&
    QT_QPA_PLATFORM=offscreen "$FUZZ_BUILD/tests/fuzz/fuzz_$kind" "$corpus" \
      -max_total_time="$FUZZ_SECONDS" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$ARTIFACTS/fuzz_$kind-" >"$WORK/fuzz_$kind.log" 2>&1 ||
      rc=$?
    echo "$rc" >"$WORK/fuzz_$kind.rc"
  ) &
done
wait

passed=0
failed=0
for k in "${KINDS[@]}"; do
  if [ "$(cat "$WORK/fuzz_$k.rc" 2>/dev/null)" = 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$WORK/fuzz_$k.log" | grep -o '[0-9]*$')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$WORK/fuzz_$k.log" | grep -o '[0-9]*$')
    echo "fuzz_$k: no crash in ${FUZZ_SECONDS}s ($runs runs, $speed per second)"
    passed=$((passed + 1))
  else
    echo "fuzz_$k: FAILED — log tail:"
    tail -n 60 "$WORK/fuzz_$k.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
