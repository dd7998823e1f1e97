#!/usr/bin/env bash
# Runs the automation example of the README as it stands, under a session bus of its
# own, with a home and configuration of its own and no display: the example label as
# box.tv, the example printer writing into out.zpl.
# Usage: readme_example.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/machine" "$work/share" "$work/labels"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/machine"
export XDG_DATA_HOME="$work/share" XDG_RUNTIME_DIR="$work/home"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS XDG_DOCUMENTS_DIR
export PATH="$build:$PATH"
cp "$source/data/examples/example.tv" "$work/labels/box.tv"
cp "$source/data/examples/example.png" "$work/labels/"
"$build/trivanta-example-config" "$work/out.zpl" "$work/labels/"

# The lines between the markers, without their indent.
example="$(sed -n '/^<!-- automation example -->$/,/^<!-- \/automation example -->$/p' "$source/README.md" |
  sed -e '1d' -e '$d' -e 's/^    //')"
[ -n "$example" ] || { echo "no example in the README"; exit 1; }

cd "$work/labels"
output="$(dbus-run-session -- bash -euo pipefail -c "$example" 2>&1)"
echo "$output"
[ "$(grep -c '^(0,)$' <<<"$output")" -eq 2 ] || { echo "gdbus did not answer 0 twice"; exit 1; }
grep -q '^i 0$' <<<"$output" || { echo "busctl did not answer 0"; exit 1; }
[ -s "$work/out.zpl" ] || { echo "nothing printed"; exit 1; }
echo "README example passed"
