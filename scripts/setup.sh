#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Ondo need.
# Quick when everything is present already.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config g++
  qt6-base-dev qt6-base-dev-tools
  libpugixml-dev libzip-dev zipcmp zipmerge ziptool zlib1g-dev libpcre2-dev
  libcurl4-openssl-dev libssl-dev libical-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qtkeychain-qt6-dev libxlsxwriter-dev
  xvfb xauth x11-utils xdotool libxcb1-dev dbus-daemon at-spi2-core poppler-utils fonts-dejavu-core fonts-liberation
  clang-16 libclang-rt-16-dev lld llvm-16 openssl curl python3 python3-pyftpdlib python3-openssl python3-aiosmtpd qt6-translations-l10n desktop-file-utils appstream shared-mime-info xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
