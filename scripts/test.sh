#!/usr/bin/env bash
# Runs every test: installs what is missing, builds both trees, then runs the
# native suite, the in-process suite under Wine and the end-to-end suite, all
# on an Xvfb display of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
bash scripts/build.sh

echo "== native tests"
ctest --test-dir build/native --output-on-failure

# One Wine prefix per run, with a home of its own: Wine links the desktop
# folder into $HOME, and tests must never write into a real home.
bed="$root/build/test-wine"
rm -rf "$bed"
mkdir -p "$bed/home/Desktop"
export HOME="$bed/home" WINEPREFIX="$bed/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

display=:$((90 + RANDOM % 800))
Xvfb "$display" -screen 0 1366x768x24 -noreset -nolisten tcp >"$bed/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

/usr/lib/wine/wine64 wineboot -i >"$bed/wineboot.log" 2>&1
# Without a window manager Wine waits up to 2 s for every shown window of a
# managed kind to be withdrawn; the in-process suite's windows need no managing.
/usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\AppDefaults\runtime_tests.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1
wineserver -w

echo "== Windows tests under Wine"
ctest --test-dir build/windows --output-on-failure

# The Windows tree built by a second compiler, clang for the mingw-w64 target,
# with warnings as errors, and its in-process suite; then the release zip,
# which the end-to-end suite unpacks and starts.
echo "== Windows tree built with clang, warnings as errors"
[ -f build/windows-clang/build.ninja ] || cmake -S . -B build/windows-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/clang-mingw-w64-x86_64.cmake -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/windows-clang
ctest --test-dir build/windows-clang --output-on-failure
echo "== release package"
cmake --build build/windows --target package

echo "== end-to-end tests"
wineserver -k 2>/dev/null || true
kill "$xvfb" 2>/dev/null || true
unset DISPLAY
/usr/bin/python3 tests/e2e/run.py --native-build build/native --windows-build build/windows
