#!/usr/bin/env bash
# Prints the program's speed figures: the start-up benchmark (capture.exe
# against the bare snapshot program under Wine, each on its own Xvfb, timed
# from outside; peak memory; Enter to file), the walk over the windows on the
# screen that follows the snapshot (with 200 windows of the test program on
# it), the pixel core's per-pixel costs up to 7680 x 4320, and the clipboard
# copy beside its system calls alone.
# Extra arguments go to bench/startup_bench.py (for example --runs 9).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/build.sh >/dev/null

work="$root/build/bench-work"
mkdir -p "$work"
export E2E_WORK="$work" E2E_NATIVE_BUILD="$root/build/native" E2E_WINDOWS_BUILD="$root/build/windows"

echo "== start-up: capture.exe against the bare snapshot program"
/usr/bin/python3 bench/startup_bench.py "$@"

echo "== window walk: the windows on the screen, read right after the snapshot"
/usr/bin/python3 - <<'EOF'
import sys
sys.path.insert(0, "tests/e2e")
import bed
try:
    with bed.Bed(1366, 768) as b:
        exe = bed.program("window_walk_bench.exe")
        proc = b.run_wine(exe, "0", "200", cwd=exe.parent)
        code = proc.wait(300)
        sys.stdout.write(proc.output())
        if code != 0:
            sys.exit(f"window_walk_bench.exe: exit code {code}")
finally:
    bed.close_all()
EOF

echo "== pixel core"
build/native/core_bench --benchmark_min_time=0.2 2>/dev/null | sed -n '/^per-pixel/,$p'

echo "== clipboard copy"
clip="$work/clipboard"
mkdir -p "$clip/home/Desktop"
export HOME="$clip/home" WINEPREFIX="$clip/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec 3>"$clip/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp >"$clip/xvfb.log" 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$clip/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$clip/display")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  /usr/lib/wine/wine64 wineboot -i >"$clip/wineboot.log" 2>&1
  wineserver -w
fi
/usr/lib/wine/wine64 build/windows/clipboard_bench.exe
