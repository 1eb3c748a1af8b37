#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tav32 on the demo installation.
source "$(dirname "$0")/common.sh"
configure_and_build
exec "$BUILD/apps/tav32/Tav32" "$@"
