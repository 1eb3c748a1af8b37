#!/usr/bin/env bash
# Compares what the demonstration school holds and lists at git revision REV and in this working
# tree: builds tav32-demo and tav32-resumen at REV (in a temporary worktree under $TMPDIR, with
# its own build folder; the build cache makes it cheap) and here, writes a demo installation with
# each, summarises each with its own tool and diffs the two summaries.
#
#   bash scripts/compara-demo.sh REV
#
# Exit status 0: the summaries are equal; 1: they differ (the diff is printed); 2: something
# could not be built or run. The summary's code is this tree's, put into the worktree of REV over
# whatever it has, so that a change to the summary itself never shows as a difference, and REVs
# made before the tool existed compare too. TAV_COMPARA_CONSERVAR=1 keeps the worktree and its
# build folder (a second run at the same REV then reuses them); TAV_JOBS as for the builds.
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "uso: $0 REV" >&2
  exit 2
fi
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
REV=$(git -C "$TOP" rev-parse --verify --quiet "$1^{commit}") || {
  echo "compara-demo: no existe la revisión $1" >&2
  exit 2
}
WT_PADRE=${TAV_COMPARA_CARPETA:-${TMPDIR:-/tmp}}
WT="$WT_PADRE/compara-${REV:0:12}"
CONSERVAR=${TAV_COMPARA_CONSERVAR:-0}
AQUI_BUILD=${TAV_BUILD_DIR:-$TOP/build}
TMP=$(mktemp -d "${TMPDIR:-/tmp}/compara-demo.XXXXXX")
EN_USO=0

limpia() {
  rm -rf "$TMP"
  if [[ $EN_USO == 1 && $CONSERVAR != 1 ]]; then
    git -C "$TOP" worktree remove --force "$WT" >/dev/null 2>&1 || rm -rf "$WT"
    git -C "$TOP" worktree prune
  fi
}
trap limpia EXIT

falla() {
  echo "compara-demo: $*" >&2
  exit 2
}

# Builds the demo writer, the summary and the program folder's templates (the same on both sides,
# or the templates built on one side only would show as differences) in the tree $1 with build
# folder $2, logging to $3.
construye() {
  local arbol=$1 build=$2 log=$3
  (cd "$arbol" && TAV_BUILD_DIR="$build" bash -c 'source scripts/common.sh; configure; build tav32-demo tav32-resumen plantillas_expediente tav_programa_templates') \
    >"$log" 2>&1 || { tail -30 "$log" >&2; falla "no se puede construir en $arbol (registro: $log)"; }
}

# The demo installation written by $1/tav32-demo and summarised by $1/tav32-resumen into $2.
resume() {
  local build=$1 salida=$2 raiz
  raiz=$(mktemp -d "$TMP/raiz.XXXXXX")
  "$build/tools/demo/tav32-demo" --root "$raiz" >"$salida.demo" 2>&1 ||
    { cat "$salida.demo" >&2; falla "tav32-demo de $build ha fallado"; }
  "$build/tools/resumen/tav32-resumen" --root "$raiz" >"$salida" 2>"$salida.err" ||
    { cat "$salida.err" >&2; falla "tav32-resumen de $build ha fallado"; }
}

inicio=$SECONDS
if [[ -d $WT ]]; then
  # Kept by an earlier run: back to REV as committed, then this tree's summary again below.
  git -C "$WT" checkout --quiet --force --detach "$REV" || falla "no se puede poner $WT en $REV"
else
  git -C "$TOP" worktree add --detach "$WT" "$REV" >/dev/null 2>&1 || falla "no se puede crear $WT"
fi
EN_USO=1
# This tree's summary, in the worktree of REV.
rm -rf "$WT/tools/resumen"
cp -r "$TOP/tools/resumen" "$WT/tools/resumen"
if ! grep -q 'add_subdirectory(tools/resumen)' "$WT/CMakeLists.txt"; then
  sed -i 's|^\( *\)add_subdirectory(tools/demo)$|&\n\1add_subdirectory(tools/resumen)|' "$WT/CMakeLists.txt"
  grep -q 'add_subdirectory(tools/resumen)' "$WT/CMakeLists.txt" || falla "no se puede añadir la herramienta en $WT"
fi

echo "compara-demo: construyendo ${REV:0:12} en $WT y el árbol de trabajo en $AQUI_BUILD" >&2
construye "$WT" "$WT/build" "$TMP/build-rev.log"
construye "$TOP" "$AQUI_BUILD" "$TMP/build-aqui.log"
echo "compara-demo: construido en $((SECONDS - inicio)) s; escribiendo y resumiendo las dos instalaciones" >&2
resume "$WT/build" "$TMP/resumen-rev.txt"
resume "$AQUI_BUILD" "$TMP/resumen-aqui.txt"
lineas=$(wc -l <"$TMP/resumen-aqui.txt")
if diff -u --label "${REV:0:12}" --label "árbol de trabajo" "$TMP/resumen-rev.txt" "$TMP/resumen-aqui.txt"; then
  echo "compara-demo: sin diferencias ($lineas líneas de resumen, $((SECONDS - inicio)) s)" >&2
  exit 0
fi
echo "compara-demo: hay diferencias ($((SECONDS - inicio)) s)" >&2
exit 1
