#!/usr/bin/env bash
# Starts the capture tool: installs what is missing, builds it and runs it
# under Wine on the current display. A picture copied with Ctrl+C is then
# handed to a small keeper of the X clipboard, since Wine's clipboard goes
# away with Wine's processes a moment after the program ends.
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
  exec /usr/bin/python3 tools/demo_capture.py --work "${CAPTURE_DEMO_WORK:-$root/build/demo}"
fi

keeper=build/tools/clipboard_keeper
if [ ! -x "$keeper" ] || [ tools/clipboard_keeper.cpp -nt "$keeper" ]; then
  mkdir -p build/tools
  g++ -std=c++20 -O2 -Wall -Wextra -o "$keeper" tools/clipboard_keeper.cpp -lX11
fi

wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64 || command -v wine)
before=$("$keeper" owner)
code=0
env WINEDEBUG=-all "$wine64" build/windows/capture.exe || code=$?
# A copy is the one way the program changes the clipboard: a new owner (or a
# new time of taking it) after a good end. The keeper takes it over before Wine's
# processes go, and serves it until another program copies something.
if [ "$code" -eq 0 ] && [ "$("$keeper" owner)" != "$before" ]; then
  "$keeper" keep || echo "run.sh: the copied picture could not be kept on the clipboard" >&2
fi
exit "$code"
