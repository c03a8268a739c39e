#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Belgeon needs.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libsqlite3-dev sqlite3 libboost-dev
  libxlsxwriter-dev libfreexl-dev libzip-dev libcurl4-openssl-dev
  qtkeychain-qt6-dev libcups2-dev
  libgtest-dev libgmock-dev libbenchmark-dev librapidcheck-dev
  # run
  fonts-liberation2 locales-all qt6-translations-l10n
  # tests
  xvfb xauth openbox xdotool imagemagick poppler-utils qpdf
  python3 python3-aiosmtpd python3-openpyxl python3-xlwt python3-dbus openssl gnumeric
  cups cups-client cups-bsd printer-driver-cups-pdf
  gnome-keyring dbus dbus-x11 libsecret-tools at-spi2-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
