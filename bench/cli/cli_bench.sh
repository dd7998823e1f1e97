#!/usr/bin/env bash
# The whole program as a command-line print run into a file port, timed with GNU time
# (wall time and peak RSS of the whole process), on the example printer configuration
# with a configuration home of its own:
#   trivanta -load LABEL -print labels=N copies=1 -resultfile r.txt -quit
#
# Cases (each the median of RUNS runs):
#   pq N      the benchmark label (two printer-font texts, a Code 128 counter): one
#             format whose "^PQ" asks for N labels; N = 1, 1,000, 10,000
#   single N  the same label with its counter in Code 128 A, which the printer cannot
#             count: one format per label; N = 1,000, 10,000
#   merge N   a database label (two texts and a Code 128 from three text columns) on an
#             SQLite table of N rows through the SQLite ODBC driver: one job per row;
#             N = 1,000, 10,000. Beside it, on a line marked "in-process", the engine
#             alone on 10,000 rows: BM_MergePrint of BUILD/bench/document/bench_document
#             (a print list, no command line, no ODBC, no port and no send loop), so
#             that the two figures are never taken for one another
#   many N    the single-format label for N = 100,000 and 1,000,000 labels, one run
#             each (not in the default cases): the formats are built while they are
#             sent and the send keeps no record per label, so the peak RSS stays flat
#             (goals: at most 60 MiB, and 1,000,000 within 2 MiB of 100,000)
#   bigmerge  the merge on tables of 10,000 and 100,000 rows, one run each (not in the
#             default cases; where "merge" comes before it in CASES, that case's runs of
#             10,000 rows stand in for the first): the merge reads every record into its
#             print list before the first label, so the peak RSS grows with the rows;
#             the line "merge growth" gives the growth per row between the two (goal: at
#             most 0.5 KiB per row)
#   long N    the merge label on a table of one row whose first column holds a text of
#             N characters; N = 1,000,000, 6,400,000, 50,000,000 (a run is ended after
#             TIMEOUT seconds, default 150, and then reports exit code 124)
# Each line gives the median wall time, ms per label (per row), the median CPU time
# (user and system; on a busy machine closer to the program's own share than the wall
# time) and of it the median system time, the median peak RSS, the labels the result file reports and the exit code.
# The goals are checked at the end: 1 label at most 0.20 s; 1,000 and 10,000 labels of
# the "^PQ" label at most 0.8 and 0.9 s, 10,000 within 2 MiB of the peak RSS of 1,000;
# the merge of 1,000 rows at most 0.30 s, of 10,000 rows at most 1.0 s wall and 0.8 s
# CPU, each within 60 MiB of peak RSS (these are figures for an idle machine).
#
# Usage: bash bench/cli/cli_bench.sh [build folder]   (default: build)
# Environment: RUNS (default 10), CASES (default "pq single merge"), TV_PROGRAM (the
# program to time, default BUILD/trivanta: the labels and the configuration are always
# made by the build folder's helpers, so another build's program can be timed on the
# same input).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:-build}" && pwd)"
program="${TV_PROGRAM:-$build/trivanta}"
runs="${RUNS:-10}"
cases="${CASES:-pq single merge}"
timeout_s="${TIMEOUT:-150}"
time_bin=/usr/bin/time
[ -x "$time_bin" ] || { echo "GNU time (/usr/bin/time, package \"time\") is needed" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/machine" "$work/home" "$work/odbc"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/machine"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
"$build/trivanta-make-example" --bench "$work/pq.tv"
"$build/trivanta-make-example" --bench-single "$work/single.tv"
"$build/trivanta-example-config" "$work/out.zpl" "$work"

# The merge: one SQLite database with a table per size, reached by the data source
# "tvbench" of an ODBC configuration of its own.
if [[ " $cases " == *" merge "* || " $cases " == *" bigmerge "* || " $cases " == *" long "* ]]; then
  command -v sqlite3 >/dev/null || { echo "sqlite3 (package \"sqlite3\") is needed" >&2; exit 2; }
  driver="$(ls /usr/lib/*/odbc/libsqlite3odbc.so 2>/dev/null | head -n1)"
  [ -n "$driver" ] || { echo "the SQLite ODBC driver (package \"libsqliteodbc\") is needed" >&2; exit 2; }
  printf '[TvBenchSQLite3]\nDriver=%s\n' "$driver" > "$work/odbc/odbcinst.ini"
  printf '[tvbench]\nDriver=TvBenchSQLite3\nDatabase=%s\n' "$work/merge.db" > "$work/odbc/odbc.ini"
  export ODBCSYSINI="$work/odbc" ODBCINI="$work/odbc/odbc.ini"
  # Only the tables of the cases asked for (the long texts take a while to make).
  merge_rows=""
  [[ " $cases " == *" merge "* ]] && merge_rows="1000 10000"
  [[ " $cases " == *" bigmerge "* ]] && merge_rows="${merge_rows:-10000} 100000"
  if [ -n "$merge_rows" ]; then
    for rows in $merge_rows; do
      sqlite3 "$work/merge.db" "CREATE TABLE rows$rows(artikel TEXT, charge TEXT, nummer TEXT);
        INSERT INTO rows$rows WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < $rows)
        SELECT 'Artikel ' || x, 'Charge A-' || (x % 97), printf('%08d', x) FROM c;"
      "$build/trivanta-make-example" --bench-merge "$work/merge$rows.tv" tvbench "rows$rows"
    done
  fi
  if [[ " $cases " == *" long "* ]]; then
    for chars in 1000000 6400000 50000000; do
      sqlite3 "$work/merge.db" "CREATE TABLE long$chars(artikel TEXT, charge TEXT, nummer TEXT);
        INSERT INTO long$chars VALUES (replace(hex(zeroblob($chars / 2)), '00', 'Ab'), 'C', '00000001');"
      "$build/trivanta-make-example" --bench-merge "$work/long$chars.tv" tvbench "long$chars"
    done
  fi
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A wall rss cpu sys
# run NAME LABEL LABELS: times RUNS runs; GNU time's own line is found by its marker,
# since a run that prints labels exits with a non-zero code and GNU time then writes
# "Command exited with non-zero status" first.
run() {
  local name="$1" label="$2" labels="$3" code=0
  : > "$work/times"
  for _ in $(seq "$runs"); do
    code=0
    "$time_bin" -o "$work/one" -f "TVTIME %e %M %U %S" timeout "$timeout_s" "$program" -load "$label" -print "labels=$labels" copies=1 \
      -resultfile "$work/r.txt" -quit || code=$?
    grep '^TVTIME ' "$work/one" | cut -d' ' -f2- >> "$work/times"
  done
  wall[$name]=$(cut -d' ' -f1 "$work/times" | median)
  rss[$name]=$(cut -d' ' -f2 "$work/times" | median)
  cpu[$name]=$(awk '{ print $3 + $4 }' "$work/times" | median)
  sys[$name]=$(cut -d' ' -f4 "$work/times" | median)
  local printed count
  printed=$(head -n1 "$work/r.txt" | cut -d' ' -f1)
  count=$labels
  [[ "$name" == merge* ]] && count=${name#merge}
  [[ "$name" == long* ]] && count=1
  printf '%-12s median %8.3f s, %7.3f ms per label, CPU %7.3f s (system %7.3f s), median peak RSS %7d KiB, labels printed %s (exit code %d): command line, start-up included\n' \
    "$name" "${wall[$name]}" "$(awk "BEGIN { print ${wall[$name]} * 1000 / $count }")" "${cpu[$name]}" "${sys[$name]}" \
    "${rss[$name]}" "$printed" "$code"
}

# The engine's own merge of 10,000 rows in the benchmark program (median of RUNS runs,
# each one process); skipped when the benchmarks were not built.
run_in_process() {
  local bench="$build/bench/document/bench_document"
  if [ ! -x "$bench" ]; then
    echo "merge10000 in-process: not measured ($bench was not built)"
    return
  fi
  : > "$work/inproc"
  for _ in $(seq "$runs"); do
    { "$bench" --benchmark_filter='^BM_MergePrint/' --benchmark_format=json 2>/dev/null || true; } |
      { grep -o '"s_10000_rows": [0-9.eE+-]*' || true; } | cut -d' ' -f2 >> "$work/inproc"
  done
  if [ ! -s "$work/inproc" ]; then
    echo "merge10000 in-process: not measured (BM_MergePrint gave no figure)"
    return
  fi
  local seconds
  seconds=$(median < "$work/inproc")
  printf '%-12s median %8.3f s, %7.3f ms per row: in-process engine only (BM_MergePrint, a print list; no command line, ODBC, port or send loop)\n' \
    "merge10000" "$seconds" "$(awk "BEGIN { print $seconds * 1000 / 10000 }")"
}

for c in $cases; do
  case "$c" in
    pq) for n in 1 1000 10000; do run "pq$n" "$work/pq.tv" "$n"; done ;;
    single) for n in 1000 10000; do run "single$n" "$work/single.tv" "$n"; done ;;
    merge)
      for n in 1000 10000; do run "merge$n" "$work/merge$n.tv" 1; done
      run_in_process
      ;;
    bigmerge)
      saved_runs=$runs; runs=1
      [[ -n "${rss[merge10000]:-}" ]] || run "merge10000" "$work/merge10000.tv" 1
      run "merge100000" "$work/merge100000.tv" 1
      runs=$saved_runs
      printf '%-12s %7.3f KiB per row between 10,000 and 100,000 rows (peak RSS %d and %d KiB)\n' "merge growth" \
        "$(awk "BEGIN { print (${rss[merge100000]} - ${rss[merge10000]}) / 90000 }")" "${rss[merge10000]}" "${rss[merge100000]}"
      ;;
    many)
      saved_runs=$runs; runs=1
      run "single100000" "$work/single.tv" 100000
      run "single1000000" "$work/single.tv" 1000000
      runs=$saved_runs
      ;;
    long) for n in 1000000 6400000 50000000; do run "long$n" "$work/long$n.tv" 1; done ;;
    *) echo "unknown case $c" >&2; exit 2 ;;
  esac
done

ok=1
check() { if awk "BEGIN { exit !($1) }"; then echo "ok:     $2"; else echo "MISSED: $2"; ok=0; fi; }
if [[ -n "${wall[pq1]:-}" ]]; then
  check "${wall[pq1]} <= 0.20" "1 label within 0.20 s"
  check "${wall[pq1000]} <= 0.8" "1,000 labels within 0.8 s"
  check "${wall[pq10000]} <= 0.9" "10,000 labels within 0.9 s"
  check "${rss[pq10000]} - ${rss[pq1000]} <= 2048" "10,000 labels within 2 MiB of the peak RSS of 1,000"
fi
if [[ -n "${wall[merge1000]:-}" ]]; then
  check "${wall[merge1000]} <= 0.30" "merge of 1,000 rows within 0.30 s"
  check "${wall[merge10000]} <= 1.0" "merge of 10,000 rows within 1.0 s"
  check "${cpu[merge10000]} <= 0.8" "merge of 10,000 rows within 0.8 s of CPU time"
  check "${rss[merge10000]} <= 61440" "merge of 10,000 rows within 60 MiB of peak RSS"
fi
if [[ -n "${rss[merge100000]:-}" ]]; then
  check "(${rss[merge100000]} - ${rss[merge10000]}) / 90000 <= 0.5" "merge peak RSS growing by at most 0.5 KiB per row"
fi
if [[ -n "${rss[single1000000]:-}" ]]; then
  check "${rss[single1000000]} <= 61440" "1,000,000 single formats within 60 MiB of peak RSS"
  check "${rss[single1000000]} - ${rss[single100000]} <= 2048" "1,000,000 single formats within 2 MiB of the peak RSS of 100,000"
fi
if [[ -n "${wall[long1000000]:-}" ]]; then
  check "${wall[long6400000]} <= 2.2" "6.4 M characters within 2.2 s"
  check "${wall[long50000000]} < $timeout_s" "50 M characters end"
  check "${wall[long6400000]} <= 6.4 * ${wall[long1000000]} + 0.2" "6.4 M characters no slower than linear"
fi
[ "$ok" = 1 ]
