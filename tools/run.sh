#!/usr/bin/env bash
# Installs what building and running needs, builds the program (not the tests) and runs it.
#
# Without arguments it prints the example label data/examples/example.tv, three labels,
# into build/example/example.zpl and writes the run's result file
# build/example/result.txt, without a display and with a configuration of its own under
# build/example/ (settings, printer list, log): the user's own settings and documents
# are never touched. With arguments it starts the program with them (under a virtual
# display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run

if [ "$#" -gt 0 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a ./build/trivanta "$@"
  fi
  exec ./build/trivanta "$@"
fi

root="$(pwd)"
out="$root/build/example"
rm -rf "$out"
mkdir -p "$out/config" "$out/machine" "$out/home"
export HOME="$out/home" XDG_CONFIG_HOME="$out/config" XDG_CONFIG_DIRS="$out/machine"
unset XDG_DOCUMENTS_DIR
./build/trivanta-example-config "$out/example.zpl" "$root/data/examples/"

status=0
./build/trivanta -load "$root/data/examples/example.tv" -print labels=3 \
  -resultfile "$out/result.txt" -quit || status=$?
echo "Printed labels (exit code): $status"
echo "ZPL:         $out/example.zpl"
echo "Result file: $out/result.txt"
[ -f "$out/result.txt" ] && cat "$out/result.txt"
echo "Log:         $out/home/Documents/Trivanta/trivanta.log"
