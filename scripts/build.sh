#!/usr/bin/env bash
# Configures and builds both trees: build/native (portable core, its tests and
# benchmarks, the X11 test tool) and build/windows (the program, cross-compiled).
# Pass target names to build only those in the Windows tree.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build/windows/build.ninja ]; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build build/windows --target "$@"
  exit 0
fi
cmake --build build/windows

if [ ! -f build/native/build.ninja ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build/native
