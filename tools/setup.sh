#!/usr/bin/env bash
# Installs what building, running and testing Trivanta needs on Debian 12, then
# configures and builds into build/. Run as root (or with sudo available).
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

packages=(
  build-essential cmake ninja-build pkg-config ccache clang
  qt6-base-dev qt6-image-formats-plugins libqt6svg6-dev qt6-translations-l10n
  libpugixml-dev unixodbc-dev unixodbc odbcinst libsqliteodbc sqlite3 postgresql odbc-postgresql
  zlib1g-dev libwmf-dev libgl-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  xvfb xauth dbus libglib2.0-bin systemd locales time
  poppler-utils python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# German and US locales let the tests check that numbers never follow the user's
# locale and that date texts follow LC_TIME.
need_locales=0
for loc in de_DE en_US; do
  locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$" || need_locales=1
done
if [ "$need_locales" = 1 ]; then
  for loc in de_DE en_US; do
    $SUDO sed -i -E "s/^# *(${loc}\.UTF-8 UTF-8)/\1/" /etc/locale.gen
    grep -q "^${loc}.UTF-8 UTF-8" /etc/locale.gen || echo "${loc}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen >/dev/null
fi

build_type="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build build
