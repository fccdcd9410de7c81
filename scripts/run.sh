#!/usr/bin/env bash
# Starts the capture tool: installs what is missing, builds it and runs it
# (under Wine on Linux, on the current display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh capture >/dev/null
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64 || command -v wine)
exec env WINEDEBUG=-all "$wine64" build/windows/capture.exe
