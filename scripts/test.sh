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

echo "== in-process tests under Wine and end-to-end tests"
/usr/bin/python3 tests/e2e/run.py --native-build build/native --windows-build build/windows
