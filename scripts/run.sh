#!/usr/bin/env bash
# Starts the capture tool: installs what is missing, builds it and runs it
# under Wine on the current display. A picture copied with Ctrl+C is taken
# from the Windows clipboard by a small Wine helper (tools/clipboard_export.cpp)
# and handed to a keeper of the X clipboard (tools/clipboard_keeper.cpp), since
# Wine's clipboard goes away with Wine's processes a moment after the program
# ends, and its bridge to X cannot carry a whole 8K screen.
# Without a display it shows the tool at work instead: one capture (a drag,
# Enter) on a private virtual screen, and where the results are.
# When the program saved a picture into the desktop folder (Wine's, which is
# $HOME where there is no ~/Desktop), one line on standard output tells its
# Linux path: "saved picture: PATH (W x H BMP)". Every wait on a helper has a
# deadline; the capture itself takes as long as its user does.
#
# Exit codes: the program's own (0, 1, 255 for its runtime's failure box);
# 3 the program copied a picture (or a colour) but it could not be kept on the X clipboard;
# 4 the display cannot be opened; 129, 130, 143 ended by SIGHUP, SIGINT,
# SIGTERM (the capture is closed first). A signal that run.sh's starter
# ignores (a background job of a non-interactive shell ignores SIGINT) stays
# ignored: bash cannot trap it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/setup.sh

if [ -z "${DISPLAY:-}" ]; then
  bash scripts/build.sh capture >/dev/null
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
if ! why=$("$keeper" check 2>&1); then
  echo "run.sh: cannot open the X display \"$DISPLAY\": ${why:-no answer}" >&2
  exit 4
fi
bash scripts/build.sh capture clipboard_export >/dev/null

wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64 || command -v wine)
work=$(mktemp -d "${TMPDIR:-/tmp}/capture-run.XXXXXX")
picture="$work/copied.bmp"
capture_pid=""
export_pid=""

# Waits until the process $1 is gone, at most $2 seconds (counted in whole
# seconds of the clock, so a busy machine cannot stretch it), then ends it
# with SIGKILL and waits a few seconds more.
wait_gone() {
  local deadline=$((SECONDS + $2 + 1))
  while kill -0 "$1" 2>/dev/null; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      kill -KILL "$1" 2>/dev/null || true
      deadline=$((SECONDS + 5))
      while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
      return
    fi
    sleep 0.1
  done
}

# Ends what this script started, and only that: the capture (Wine ends a
# process on SIGTERM, its windows and hotkey with it) and the clipboard
# helper, which ends when its input closes. Wine's own services then end by
# themselves once no program of this run is left.
end_children() {
  if [ -n "$capture_pid" ] && kill -0 "$capture_pid" 2>/dev/null; then
    kill -TERM "$capture_pid" 2>/dev/null || true
    wait_gone "$capture_pid" 5
  fi
  if [ -n "$export_pid" ]; then
    exec {to_export}>&- || true
    wait_gone "$export_pid" 5
  fi
}

on_signal() {
  trap '' INT TERM HUP
  end_children
  echo "run.sh: ended by SIG$1; the capture was closed" >&2
  rm -rf "$work"
  exit "$2"
}
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM
trap 'on_signal HUP 129' HUP
trap 'rm -rf "$work"' EXIT

# The helper reads a copied picture from the Windows clipboard into a file
# after the program's end; while it waits, Wine and its clipboard stay up.
export_ready=0
desktop=""
coproc EXPORT { exec env WINEDEBUG=-all "$wine64" build/windows/clipboard_export.exe "$picture"; }
export_pid=$EXPORT_PID
# Kept under names of this script's own: bash drops the coprocess's when it ends.
exec {from_export}<&"${EXPORT[0]}" {to_export}>&"${EXPORT[1]}"
eval "exec ${EXPORT[0]}<&- ${EXPORT[1]}>&-"
# It tells the desktop folder first (Wine's desktop is $HOME without ~/Desktop).
deadline=$((SECONDS + 300))
while left=$((deadline - SECONDS)) && [ "$left" -gt 0 ] && read -r -t "$left" line <&"$from_export"; do
  line=${line%$'\r'}
  case "$line" in
    "desktop "*) desktop=$(readlink -f -- "${line#desktop }" || true) ;;
    ready) export_ready=1; break ;;
  esac
done
if [ "$export_ready" -eq 0 ]; then
  echo "run.sh: Wine's clipboard helper did not start: a copied picture cannot be kept on the X clipboard" >&2
fi

# The newest picture file (BMP bytes, whatever the name) that came into the
# desktop folder after the mark $work/started; nothing when there is none.
saved_picture() {
  [ -n "$desktop" ] && [ -d "$desktop" ] || return 0
  local file
  while IFS= read -r -d '' file; do
    file=${file#* }
    if [ "$(head -c 2 "$file" 2>/dev/null)" = BM ]; then
      printf '%s\n' "$file"
      return 0
    fi
  done < <(find "$desktop" -maxdepth 1 -type f ! -name '.*' -newer "$work/started" -printf '%T@ %p\0' 2>/dev/null |
           sort -z -rn)
}

code=0
touch "$work/started"
env WINEDEBUG=-all "$wine64" build/windows/capture.exe {from_export}<&- {to_export}>&- &
capture_pid=$!
# The user's capture: as long as the user takes (a signal ends it).
wait "$capture_pid" || code=$?
capture_pid=""
if [ "$code" -eq 0 ] && saved=$(saved_picture) && [ -n "$saved" ]; then
  read -r width height < <(od -An -t d4 -j 18 -N 8 -- "$saved") || true
  height=${height#-}  # a picture stored top row first
  echo "saved picture: $saved (${width:-?} x ${height:-?} BMP)"
fi

kept=1
export_code=""
why=""
if [ "$export_ready" -eq 1 ] && [ "$code" -eq 0 ]; then
  echo take >&"$to_export" || true
  exec {to_export}>&-
  result=""
  read -r -t 120 result <&"$from_export" || true
  result=${result%$'\r'}
  # Once it has answered it ends at once; 137 when even SIGKILL did not end it.
  wait_gone "$export_pid" 30
  export_code=137
  if ! kill -0 "$export_pid" 2>/dev/null; then
    export_code=0
    wait "$export_pid" 2>/dev/null || export_code=$?
  fi
  export_pid=""
  case "$export_code" in
    0) why=$("$keeper" keep "$picture" 2>&1) || kept=0 ;;
    3) ;;  # nothing copied
    7) why=$("$keeper" keep-text "${picture%.bmp}.txt" 2>&1) || kept=0 ;;  # a copied colour
    *) kept=0; why=${result:-"Wine's clipboard helper ended with $export_code"} ;;
  esac
else
  end_children
  export_pid=""
  # Without the helper a copy cannot be told from no copy: a good end may
  # have copied, so say that nothing is kept.
  if [ "$export_ready" -eq 0 ] && [ "$code" -eq 0 ]; then
    kept=0
    why="Wine's clipboard helper did not run"
  fi
fi
if [ "$code" -eq 0 ] && [ "$kept" -eq 0 ]; then
  if [ "$export_code" = 7 ]; then
    echo "run.sh: the copied colour is not kept on the Linux clipboard: $why" >&2
  else
    echo "run.sh: the copied picture is not kept on the Linux clipboard: $why" >&2
  fi
  exit 3
fi
exit "$code"
