#!/usr/bin/env bash
# Starts the capture tool: installs what is missing, builds it and runs it
# under Wine on the current display.
# Without a display it shows the tool at work instead: one capture (a drag,
# Enter) on a private virtual screen, and where the results are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh
bash scripts/build.sh capture >/dev/null

if [ -z "${DISPLAY:-}" ]; then
  echo "No display (DISPLAY is not set): running one demonstration capture on a private virtual screen instead."
  if [ ! -f build/native/build.ninja ]; then
    cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build build/native --target xbed >/dev/null
  exec /usr/bin/python3 tools/demo_capture.py --work "$root/build/demo"
fi

wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64 || command -v wine)
exec env WINEDEBUG=-all "$wine64" build/windows/capture.exe
