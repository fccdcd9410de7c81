#!/usr/bin/env bash
# Runs every test: installs what is missing, builds both trees, then runs the
# native suite, and the in-process suites under Wine and the end-to-end suite
# on the end-to-end bed (tests/e2e/bed.py: Xvfb screens of their own, a window
# manager, a scratch home and Wine prefix), several workers at a time
# (tests/e2e/run.py). At the end it prints how long each part took and how
# many tests passed, failed and were skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

counts=$(mktemp -d "${TMPDIR:-/tmp}/test-counts.XXXXXX")
parts=()
mark=$(date +%s%N)
began=$mark
part_done() {  # NAME: the part that ran since the last mark
  local now
  now=$(date +%s%N)
  parts+=("$1|$(( (now - mark) / 1000000 ))")
  mark=$now
}
running="setup"  # the part under way, told as stopped when it fails
report() {
  local code=$? entry
  [ "$code" -eq 0 ] || part_done "$running (stopped by a failure)"
  echo
  echo "== wall time of each part"
  for entry in "${parts[@]}"; do
    awk -v name="${entry%%|*}" -v ms="${entry##*|}" 'BEGIN { printf "  %-44s %7.1f s\n", name, ms / 1000 }'
  done
  awk -v ns="$(( $(date +%s%N) - began ))" 'BEGIN { printf "  %-44s %7.1f s\n", "all", ns / 1e9 }'
  /usr/bin/python3 - "$counts" <<'EOF'
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

folder = Path(sys.argv[1])
passed = failed = skipped = 0
try:
    suite = ET.parse(folder / "native.xml").getroot()
    total = int(suite.get("tests", 0))
    failed += int(suite.get("failures", 0)) + int(suite.get("errors", 0))
    skipped += int(suite.get("skipped", 0)) + int(suite.get("disabled", 0))
    passed += total - int(suite.get("failures", 0)) - int(suite.get("errors", 0)) \
        - int(suite.get("skipped", 0)) - int(suite.get("disabled", 0))
except (OSError, ET.ParseError):
    pass
try:
    p, f, s = map(int, (folder / "e2e.txt").read_text().split())
    passed, failed, skipped = passed + p, failed + f, skipped + s
except (OSError, ValueError):
    pass
print(f"tests: {passed} passed, {failed} failed, {skipped} skipped")
EOF
  rm -rf "$counts"
  [ "$code" -eq 0 ] || echo "test.sh: stopped by a failure (exit code $code)"
}
trap report EXIT

bash scripts/setup.sh
part_done "setup"; running="builds (Windows and native trees)"
bash scripts/build.sh
part_done "builds (Windows and native trees)"; running="native tests"

echo "== native tests"
ctest --test-dir build/native --output-on-failure --output-junit "$counts/native.xml"
part_done "native tests"; running="clang tree"

# The Windows tree built by a second compiler, clang for the mingw-w64 target,
# with warnings as errors (its in-process suite runs on the bed below); then
# the release zip, which the end-to-end suite unpacks and starts.
echo "== Windows tree built with clang, warnings as errors"
[ -f build/windows-clang/build.ninja ] || cmake -S . -B build/windows-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/clang-mingw-w64-x86_64.cmake -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build/windows-clang
part_done "clang tree"; running="release package"
echo "== release package"
cmake --build build/windows --target package
part_done "release package"; running="Wine suites (in-process and end to end)"

echo "== in-process tests under Wine and end-to-end tests"
/usr/bin/python3 tests/e2e/run.py --native-build build/native --windows-build build/windows \
  --clang-windows-build build/windows-clang --counts "$counts/e2e.txt"
part_done "Wine suites (in-process and end to end)"
