#!/usr/bin/env bash
# Builds the whole program and test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/ and runs every test there. Any report
# fails its test: undefined behaviour stops the process, and so does a leak (the font
# system's lasting caches and the SQLite ODBC driver's connect excepted, see
# tests/document/lsan.supp) and a bad memory access (the X keyboard library's string
# reads excepted, see tests/asan.supp). Run by hand or nightly; it takes far longer
# than the normal suite, so CI does not run it.
#   tools/sanitize.sh [ctest arguments]       e.g. -R StatusReply
# TRIVANTA_SANITIZE_BUILD names another build folder than build-sanitize;
# TRIVANTA_SANITIZE_JOBS the parallel jobs of build and tests (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${TRIVANTA_SANITIZE_BUILD:-build-sanitize}"
jobs="${TRIVANTA_SANITIZE_JOBS:-$(nproc)}"

# float-cast-overflow is not part of "undefined" in GCC: a double beyond an int's range
# converted to int is exactly the fault hostile numbers cause.
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow"
flags="$flags -fno-omit-frame-pointer -O1 -g"
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTRIVANTA_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}:suppressions=$root/tests/asan.supp"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$root/tests/document/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
