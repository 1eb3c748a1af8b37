#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tav32 on the demo installation.
#
# The installation root is $TAV32_ROOT, else $XDG_DATA_HOME/tav32 (~/.local/share/tav32). When it
# holds no installation yet, the demo tool writes one there (a secondary school with its year
# 2026-2027) and prints the demo users' passwords.
source "$(dirname "$0")/common.sh"
configure
# What the start needs, and nothing of the test suite: the two programs, the demo tool (which
# brings the template tables of dbrefer) and the report templates of the program folder.
build Tav32 Lumio32p tav32-demo plantillas_expediente tav_programa_templates

if [[ -n "${TAV32_ROOT:-}" ]]; then
  ROOT=$TAV32_ROOT
elif [[ "${XDG_DATA_HOME:-}" == /* ]]; then
  ROOT=$XDG_DATA_HOME/tav32
else
  ROOT=$HOME/.local/share/tav32
fi

status=0
errores=$(mktemp)
"$BUILD/tools/demo/tav32-demo" --root "$ROOT" 2>"$errores" || status=$?
case $status in
  0) ;;  # written now: the tool has printed the users and their passwords
  3) echo "Instalación existente en $ROOT" ;;
  *) cat "$errores" >&2; rm -f "$errores"; exit 1 ;;
esac
rm -f "$errores"
exec "$BUILD/apps/tav32/Tav32" --root "$ROOT" "$@"
