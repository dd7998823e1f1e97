#!/usr/bin/env bash
# Builds a fuzz target with clang (libFuzzer + AddressSanitizer) in build-fuzz/ and runs
# it for a bounded time on its seed corpus.
#   tools/fuzz.sh [target] [seconds]     target: labelfile (default), parser, document,
#                                        editing, barcode, replies (what a printer sends
#                                        to a port) or picture; seconds: default 60
#   tools/fuzz.sh [seconds]              the label-file target
# New inputs go to build-fuzz/corpus-<target>; crashes to build-fuzz/crash-*.
# TRIVANTA_FUZZ_BUILD names another build folder than build-fuzz; TRIVANTA_FUZZ_JOBS
# the parallel jobs of its build (default: ninja's).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

target="labelfile"
if [[ $# -gt 0 && ! "$1" =~ ^[0-9]+$ ]]; then
  target="$1"
  shift
fi
seconds="${1:-60}"
build="${TRIVANTA_FUZZ_BUILD:-build-fuzz}"

# Per target: executable, seed corpus, extra options.
case "$target" in
  labelfile)
    exe="tests/labelfile/labelfile_fuzz"
    seeds="$root/tests/labelfile/corpus"
    extra=("-dict=$root/tests/labelfile/labelfile.dict" -max_len=16384)
    ;;
  parser)
    exe="tests/data/parser_fuzz"
    seeds="$root/tests/data/parser_corpus"
    # Short inputs reach every rule of the grammar; long ones only make the
    # library's texts larger.
    extra=(-max_len=2048)
    ;;
  document)
    # Loads, draws, clones and prints: the label-file seeds and tokens, plus labels of
    # every kind and the values that stress drawing and printing.
    exe="tests/document/document_fuzz"
    seeds="$root/tests/labelfile/corpus"
    extra=("$root/tests/document/corpus" -max_len=16384)
    ;;
  barcode)
    # The Data Matrix and Aztec size estimators on any bytes. The Aztec search is
    # quadratic in binary-heavy data; a few thousand bytes reach every path.
    exe="tests/barcode/barcode_size_fuzz"
    seeds="$root/tests/barcode/size_corpus"
    extra=(-max_len=4096)
    ;;
  replies)
    # Bytes from a printer: reply framing, joining and the status parsers.
    exe="tests/printing/reply_fuzz"
    seeds="$root/tests/printing/reply_corpus"
    extra=(-max_len=131072)
    ;;
  editing)
    # Presses, moves, releases, double clicks, keys, undo and redo on the test labels.
    exe="tests/document/editing_fuzz"
    seeds="$root/tests/document/editing_corpus"
    extra=(-max_len=2048)
    ;;
  picture)
    # PCX, DCX, TGA and BMP through our picture loader, then the image object's
    # transforms on what was read.
    exe="tests/model/picture_fuzz"
    seeds="$root/tests/model/picture_corpus"
    extra=(-max_len=65536)
    ;;
  *)
    echo "unknown fuzz target '$target' (labelfile, parser, document, editing, barcode, replies, picture)" >&2
    exit 2
    ;;
esac

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTRIVANTA_FUZZ=ON -DTRIVANTA_BUILD_BENCH=OFF
ninja -C "$build" ${TRIVANTA_FUZZ_JOBS:+-j "$TRIVANTA_FUZZ_JOBS"} "$(basename "$exe")"

mkdir -p "$build/corpus-$target"
if [[ "$target" == "document" ]]; then
  dict="$(cd "$build" && pwd)/document.dict"
  cat "$root/tests/labelfile/labelfile.dict" "$root/tests/document/document.dict" >"$dict"
  extra+=("-dict=$dict")
fi
if [[ "$target" == "document" || "$target" == "editing" ]]; then
  export LSAN_OPTIONS="suppressions=$root/tests/document/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
cd "$build"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "./$exe" \
  "corpus-$target" "$seeds" \
  "${extra[@]}" -rss_limit_mb=4096 -timeout=20 \
  -max_total_time="$seconds" -print_final_stats=1
