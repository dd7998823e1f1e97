#!/usr/bin/env bash
# Checks that the program's own sources compile with clang as well as with GCC: every
# source file of the program and its two libraries (not the tests, benchmarks or
# generated files) goes through clang's syntax and semantic checks with the flags
# its GCC build uses, taken from compile_commands.json. Needs a configured and built
# build folder (the generated headers), and clang (tools/setup.sh test installs it).
#   tools/clang-check.sh [build folder]        default: build
# TRIVANTA_CLANG_JOBS: parallel jobs (default: nproc). Ends with 1 and clang's
# messages when a file does not compile.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
jobs="${TRIVANTA_CLANG_JOBS:-$(nproc)}"
clang="${CLANGXX:-clang++}"

if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "clang-check: $build/compile_commands.json is missing: configure and build first" >&2
  exit 2
fi
command -v "$clang" >/dev/null || { echo "clang-check: $clang is not installed" >&2; exit 2; }

exec python3 - "$PWD" "$build" "$jobs" "$clang" <<'PY'
import atexit
import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

root, build, jobs, clang = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
# Real paths on both sides: a clone reached through a symbolic link must still find its
# sources in compile_commands.json.
root = os.path.realpath(root)
build_dir = os.path.realpath(build)
own = ("platform", "core", "labelfile", "printing", "data", "model", "barcode",
       "document", "gui", "app", "tessmet", "quorbex")

# GCC's precompiled header lies beside the prefix header, and clang would take it for
# one of its own and refuse it. clang makes its own precompiled header of a copy of
# each prefix header, with the flags of the first source that uses it (the sources
# sharing one have the same flags); a source that does not compile with it is checked
# again with the plain header, so that only a real error fails.
scratch = tempfile.mkdtemp(prefix="clang-check-")
atexit.register(shutil.rmtree, scratch, ignore_errors=True)

def split(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out, prefix = [clang], None
    drop_next = include_next = False
    for arg in args[1:]:
        if drop_next:
            drop_next = False
            continue
        if include_next:
            include_next = False
            if arg.endswith("cmake_pch.hxx"):
                out.pop()  # the "-include" before it
                prefix = arg
                continue
        if arg in ("-o", "-c", "-Winvalid-pch"):
            drop_next = arg == "-o"
            continue
        include_next = arg == "-include"
        out.append(arg)
    return out + ["-Wno-unknown-warning-option"], prefix

entries = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(build_dir + os.sep):
        continue  # generated: moc, resources, precompiled headers
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] not in own or not rel.endswith(".cpp"):
        continue
    args, prefix = split(entry)
    entries[rel] = (rel, entry["directory"], args, entry["file"], prefix)
if not entries:
    # Checking nothing is no pass.
    print(f"clang-check: no source of the program in {build}/compile_commands.json", file=sys.stderr)
    sys.exit(2)

headers = {}  # prefix header: (its copy, clang's precompiled header or None)
for rel in sorted(entries):
    _, directory, args, source, prefix = entries[rel]
    if prefix is None or prefix in headers:
        continue
    copy = os.path.join(scratch, hashlib.sha1(prefix.encode()).hexdigest() + ".hxx")
    shutil.copyfile(prefix, copy)
    pch = copy + ".pch"
    made = subprocess.run([a for a in args if a != source] + ["-x", "c++-header", copy, "-o", pch],
                          cwd=directory, capture_output=True, text=True).returncode == 0
    headers[prefix] = (copy, pch if made else None)

def check(item):
    rel, directory, args, source, prefix = item
    tries = [[]]
    if prefix is not None:
        copy, pch = headers[prefix]
        tries = ([["-include-pch", pch]] if pch else []) + [["-include", copy]]
    for extra in tries:
        done = subprocess.run(args[:1] + extra + args[1:] + ["-fsyntax-only"], cwd=directory,
                              capture_output=True, text=True)
        if done.returncode == 0:
            break
    return rel, done.returncode, done.stderr

failed = []
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for rel, code, err in pool.map(check, [entries[rel] for rel in sorted(entries)]):
        if code != 0:
            failed.append(rel)
            sys.stderr.write(err)
print(f"clang-check: {len(entries) - len(failed)} of {len(entries)} sources compile with {clang}")
if failed:
    print("clang-check: failed: " + " ".join(failed), file=sys.stderr)
    sys.exit(1)
PY
