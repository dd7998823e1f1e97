#!/usr/bin/env bash
# The whole program as a command-line print run: for 1, 1,000 and 10,000 labels of a
# label with two printer-font texts and a Code 128 counter, 10 runs each of
#   trivanta -load bench.tv -print labels=N -resultfile r.txt -quit
# on the example printer configuration (a file port), with a configuration home of its
# own. Prints the median wall time and the median peak RSS (GNU time) per case and
# checks them against the goals: 1 label at most 0.25 s, 1,000 at most 0.8 s, 10,000
# at most 0.9 s, and 10,000 labels within 2 MiB of the peak RSS of 1,000.
#
# Usage: bash bench/cli/cli_bench.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build}" && pwd)"
runs=10
time_bin=/usr/bin/time
[ -x "$time_bin" ] || { echo "GNU time (/usr/bin/time, package \"time\") is needed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/machine" "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/machine"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
"$build/trivanta-make-example" --bench "$work/bench.tv"
"$build/trivanta-example-config" "$work/out.zpl" "$work"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A wall rss printed
for labels in 1 1000 10000; do
  : > "$work/times"
  for _ in $(seq "$runs"); do
    code=0
    "$time_bin" -o "$work/one" -f "%e %M" "$build/trivanta" -load "$work/bench.tv" -print "labels=$labels" \
      -resultfile "$work/r.txt" -quit || code=$?
    cat "$work/one" >> "$work/times"
  done
  wall[$labels]=$(cut -d' ' -f1 "$work/times" | median)
  rss[$labels]=$(cut -d' ' -f2 "$work/times" | median)
  printed[$labels]=$(head -n1 "$work/r.txt" | cut -d' ' -f1)
  printf '%6d labels: median %.3f s, median peak RSS %d KiB, labels printed %s (exit code %d)\n' \
    "$labels" "${wall[$labels]}" "${rss[$labels]}" "${printed[$labels]}" "$code"
done

ok=1
check() { if awk "BEGIN { exit !($1) }"; then echo "ok:     $2"; else echo "MISSED: $2"; ok=0; fi; }
check "${wall[1]} <= 0.25" "1 label within 0.25 s"
check "${wall[1000]} <= 0.8" "1,000 labels within 0.8 s"
check "${wall[10000]} <= 0.9" "10,000 labels within 0.9 s"
check "${rss[10000]} - ${rss[1000]} <= 2048" "10,000 labels within 2 MiB of the peak RSS of 1,000"
[ "$ok" = 1 ]
