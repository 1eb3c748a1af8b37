#!/usr/bin/env bash
# Pictures of Tav32 as a user meets it: a 1366x768 screen with a window manager (a virtual X
# server and openbox), the demo installation, the main window at 800x600 and maximised, the
# school data with its preview and the export's file dialog. They are written to the folder given
# (default: <build>/capturas); the run fails when one of the checks it makes on the way fails.
source "$(dirname "$0")/common.sh"
configure
build tav32-capturas tav32-demo Lumio32p plantillas_expediente tav_programa_templates
SALIDA=$(realpath -m "${1:-$BUILD/capturas}")
mkdir -p "$SALIDA"

WORK=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

"$BUILD/tools/demo/tav32-demo" --root "$WORK/raiz" >/dev/null

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$WORK/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

HOME=$WORK QT_QPA_PLATFORM=xcb TAV_CAPTURAS=$SALIDA TAV_CLAVE=Super2026 \
  "$BUILD/apps/tav32/tav32-capturas" --root "$WORK/raiz"
echo "Capturas en $SALIDA"
