#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libzip-dev zlib1g-dev libssl-dev libcurl4-openssl-dev libsane-dev libsodium-dev
  # The libraries the program opens on first use rather than linking (core::LazyLibrary): the
  # -dev packages above give their headers, these the files the program loads at run time.
  libsane1 libcurl4 libzip4 libssl3
  clang libclang-rt-14-dev
  poppler-utils python3-dbf python3-dbfread python3-reportlab libdbd-xbase-perl libxbase64-dev libsqlite3-dev
  xvfb xauth fonts-dejavu-core fonts-liberation
  qt6-translations-l10n openbox python3-aiosmtpd python3-pyftpdlib python3-openssl
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando paquetes: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
