#!/usr/bin/env bash
# Runs every test: installs what is missing, builds both trees, then runs the
# native suite, and the in-process suite under Wine and the end-to-end suite
# on the end-to-end bed (tests/e2e/bed.py: Xvfb screens of their own, a window
# manager, a scratch home and Wine prefix).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

echo "== native tests"
ctest --test-dir build/native --output-on-failure

# The Windows tree built by a second compiler, clang for the mingw-w64 target,
# with warnings as errors (its in-process suite runs on the bed below); then
# the release zip, which the end-to-end suite unpacks and starts.
echo "== Windows tree built with clang, warnings as errors"
[ -f build/windows-clang/build.ninja ] || cmake -S . -B build/windows-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/clang-mingw-w64-x86_64.cmake -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/windows-clang
echo "== release package"
cmake --build build/windows --target package

echo "== in-process tests under Wine and end-to-end tests"
/usr/bin/python3 tests/e2e/run.py --native-build build/native --windows-build build/windows \
  --clang-windows-build build/windows-clang
