#!/usr/bin/env bash
# Hunts tests that fail by chance: builds, then runs the test suite again and again on
# few cores while a CPU load runs on the same cores, as on a slow and busy CI machine,
# and reports every test that failed at least once, with the file that holds its output.
# Not part of CI (it takes long).
#
#   tools/flake-hunt.sh [-n RUNS] [-c CORES] [-l LOAD] [-j JOBS] [-R REGEX] [-r REPEAT]
#     -n  whole runs of the suite, one after the other (default 10)
#     -c  the cores the tests and the load share, as taskset takes them (default 0,1)
#     -l  busy workers on those cores besides the tests (default: one per core)
#     -j  tests at once (default: the number of cores)
#     -R  only the tests whose names match (ctest -R)
#     -r  repeats of each test within a run, stopping at its first failure
#         (ctest --repeat until-fail:REPEAT; default 1)
# The build is the README's (tools/setup.sh); the outputs go to build/flake-hunt/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=10 cores=0,1 load="" jobs="" regex="" repeat=1
while getopts "n:c:l:j:R:r:" opt; do
  case "$opt" in
    n) runs=$OPTARG ;;
    c) cores=$OPTARG ;;
    l) load=$OPTARG ;;
    j) jobs=$OPTARG ;;
    R) regex=$OPTARG ;;
    r) repeat=$OPTARG ;;
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done

# How many cores the list names (e.g. "0,1" or "0-3,6").
ncores=0
IFS=',' read -ra parts <<<"$cores"
for p in "${parts[@]}"; do
  if [[ "$p" == *-* ]]; then ncores=$((ncores + ${p#*-} - ${p%-*} + 1)); else ncores=$((ncores + 1)); fi
done
[ -n "$load" ] || load=$ncores
[ -n "$jobs" ] || jobs=$ncores

bash tools/setup.sh >/dev/null

out=build/flake-hunt
rm -rf "$out"
mkdir -p "$out"

# The load: stress-ng where it is installed, else busy shell loops of our own, pinned
# to the tests' cores.
load_pids=()
stop_load() { [ ${#load_pids[@]} -eq 0 ] || kill "${load_pids[@]}" 2>/dev/null || true; }
trap stop_load EXIT
if [ "$load" -gt 0 ]; then
  if command -v stress-ng >/dev/null; then
    taskset -c "$cores" stress-ng --cpu "$load" --quiet >/dev/null 2>&1 &
    load_pids+=($!)
  else
    for _ in $(seq "$load"); do
      taskset -c "$cores" bash -c 'while :; do :; done' &
      load_pids+=($!)
    done
  fi
fi
echo "flake hunt: $runs run(s) on cores $cores, $jobs test(s) at once, $load busy worker(s)" \
     "${regex:+, tests matching '$regex'}${repeat:+, each test up to $repeat time(s) a run}"

args=(--test-dir build -j "$jobs" --output-on-failure --repeat "until-fail:$repeat")
[ -z "$regex" ] || args+=(-R "$regex")
failed_runs=0
for run in $(seq "$runs"); do
  log="$out/run-$run.log"
  start=$(date +%s)
  if taskset -c "$cores" ctest "${args[@]}" >"$log" 2>&1; then
    echo "run $run: passed ($(( $(date +%s) - start )) s)"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $run: FAILED ($(( $(date +%s) - start )) s), output in $log"
    # ctest names each failed test after this line, one per line, indented by a tab.
    { sed -n '/The following tests FAILED:/,/^Errors while running/p' "$log" | grep -P '^\t' || true; } |
      sed 's/^\t*/  /' | tee -a "$out/failed.txt"
  fi
done

echo
if [ "$failed_runs" -eq 0 ]; then
  echo "no test failed in $runs run(s)"
  exit 0
fi
echo "tests that failed at least once (run logs in $out/):"
sed 's/ *#.*//' "$out/failed.txt" | sort | uniq -c | sort -rn
exit 1
