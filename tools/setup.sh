#!/usr/bin/env bash
# Installs what Trivanta needs on Debian 12, then configures and builds into build/.
# Run as root (or with sudo available).
#
#   bash tools/setup.sh run  [cmake arguments]   what building and running the program
#                                                needs; builds the program, its two
#                                                libraries and the example configuration
#   bash tools/setup.sh test [cmake arguments]   besides, what only the tests and the
#                                                benchmarks need; builds everything
#
# Without "run" or "test" first it does what "test" does.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

mode="test"
case "${1:-}" in
  run | test) mode="$1"; shift ;;
esac

# Building and running: compilers and tools, the libraries the program links, the ODBC
# manager, the fonts the printer fonts are drawn with, and a virtual display for a
# start with arguments but without one.
packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-image-formats-plugins libqt6svg6-dev qt6-translations-l10n
  libpugixml-dev unixodbc-dev unixodbc odbcinst
  zlib1g-dev libwmf-dev libgl-dev libsodium-dev
  fonts-liberation2 fonts-dejavu-core fonts-urw-base35
  xvfb xauth
)
# Only the tests and the benchmarks: the test frameworks, clang (fuzzing), the
# databases behind the ODBC tests, a session bus and its tools, the locales the tests
# switch to, GNU time (command-line benchmark), the PDF reader of the report tests,
# Python (the README's language command is run as printed) and XCB's headers (the
# start-up benchmark watches for the main window's map).
if [ "$mode" = test ]; then
  packages+=(
    clang
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqliteodbc sqlite3 postgresql odbc-postgresql
    dbus libglib2.0-bin systemd locales time
    poppler-utils python3 libxcb1-dev
  )
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # On a fresh machine the automatic updates hold apt's locks for a while after boot:
  # wait for them (five minutes at most, all waits together) rather than fail at once.
  # apt-get install waits by itself (DPkg::Lock::Timeout, given what is left of the
  # five minutes); apt-get update does not wait for its lists lock, so it starts only
  # once no lock is held, and is tried once more when another package manager took
  # the lock just before it. lslocks' raw form keeps each column one word.
  lock_wait=300
  deadline=$((SECONDS + lock_wait))
  said_waiting=0
  apt_lock_holder() {
    $SUDO lslocks --raw --noheadings --output COMMAND,PID,PATH 2>/dev/null |
      awk '$3 ~ /^\/var\/(lib\/dpkg\/lock(-frontend)?|lib\/apt\/lists\/lock|cache\/apt\/archives\/lock)$/ { print $1 " (process " $2 ")"; exit }'
  }
  wait_for_apt_locks() {
    local holder
    while holder="$(apt_lock_holder)"; [ -n "$holder" ]; do
      if [ "$said_waiting" = 0 ]; then
        echo "Another package manager is running: $holder holds apt's lock. Waiting up to $((lock_wait / 60)) minutes for it to finish..." >&2
        said_waiting=1
      fi
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "apt's lock is still held by $holder after $((lock_wait / 60)) minutes; run the set-up again once it is done." >&2
        return 1
      fi
      sleep 2
    done
  }
  wait_for_apt_locks
  $SUDO apt-get update -qq || { wait_for_apt_locks && $SUDO apt-get update -qq; }
  wait_for_apt_locks
  lock_left=$((deadline - SECONDS))
  [ "$lock_left" -ge 1 ] || lock_left=1
  $SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout="$lock_left" "${missing[@]}"
fi

if [ "$mode" = test ]; then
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
fi

build_type="${BUILD_TYPE:-RelWithDebInfo}"
if [ "$mode" = test ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DTRIVANTA_BUILD_TESTS=ON -DTRIVANTA_BUILD_BENCH=ON "$@"
  cmake --build build
else
  # A build folder that the test command set up keeps its tests (their packages are
  # there); a new one leaves them out, since their packages are not installed.
  options=()
  [ -f build/CMakeCache.txt ] || options=(-DTRIVANTA_BUILD_TESTS=OFF -DTRIVANTA_BUILD_BENCH=OFF)
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${options[@]}" "$@"
  cmake --build build --target trivanta trivanta-example-config
fi
