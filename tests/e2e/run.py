#!/usr/bin/python3
"""Runs the end-to-end cases (tests/e2e/test_*.py) against the real program,
and the in-process suite under Wine (test_inprocess.py) on the same bed.

  /usr/bin/python3 tests/e2e/run.py --native-build build/native \\
      --windows-build build/windows [--clang-windows-build DIR] [--work DIR]
      [--keep] [NAME ...]

NAME picks the cases whose full name contains it ("inprocess" picks the
in-process suite). No display is needed: each screen size gets an Xvfb and a
window manager of its own. The scratch folder (logs, pictures of failed
comparisons, the Wine prefix and home) is removed after a clean run unless
--keep or --work is given.
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import bed  # noqa: E402  (reads its paths from the environment when used)


def parse():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native-build", default="build/native",
                        help="folder with xbed")
    parser.add_argument("--clang-windows-build",
                        help="a second Windows tree whose runtime_tests.exe runs too")
    parser.add_argument("--windows-build", default="build/windows",
                        help="folder with capture.exe, wintool.exe, runtime_tests.exe and the test builds")
    parser.add_argument("--work", help="scratch folder of the run (kept)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    parser.add_argument("names", nargs="*", help="run only cases whose name holds one")
    return parser.parse_args()


class Result(unittest.TextTestResult):
    """Shows the logs of the programs that a failed case ran."""

    passed = 0

    def startTest(self, test):
        self._first_log = len(bed.LOG_FILES)
        super().startTest(test)

    def addSuccess(self, test):
        super().addSuccess(test)
        self.passed += 1

    def _show_logs(self):
        for path in bed.LOG_FILES[getattr(self, "_first_log", 0):]:
            if not path.is_file() or path.stat().st_size == 0:
                continue
            lines = path.read_bytes().decode("utf-8", "replace").splitlines()
            self.stream.write(f"\n    --- {path} (last {min(len(lines), 40)} lines)\n")
            for line in lines[-40:]:
                self.stream.write(f"    | {line}\n")
        self.stream.flush()

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._show_logs()

    def addError(self, test, err):
        super().addError(test, err)
        self._show_logs()


def selected(suite, names):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from selected(item, names)
        elif not names or any(n in item.id() for n in names):
            yield item


def main():
    args = parse()
    os.environ.pop("DISPLAY", None)
    os.environ["E2E_NATIVE_BUILD"] = str(Path(args.native_build).resolve())
    os.environ["E2E_WINDOWS_BUILD"] = str(Path(args.windows_build).resolve())
    if args.clang_windows_build:
        os.environ["E2E_CLANG_WINDOWS_BUILD"] = str(Path(args.clang_windows_build).resolve())
    work = Path(args.work).resolve() if args.work else Path(tempfile.mkdtemp(prefix="e2e-"))
    work.mkdir(parents=True, exist_ok=True)
    os.environ["E2E_WORK"] = str(work)
    print(f"e2e scratch folder: {work}", flush=True)

    loader = unittest.TestLoader()
    found = loader.discover(str(HERE), pattern="test_*.py", top_level_dir=str(HERE))
    suite = unittest.TestSuite(selected(found, args.names))
    runner = unittest.TextTestRunner(stream=sys.stdout, verbosity=2, resultclass=Result)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        result = runner.run(suite)
    finally:
        bed.close_all()  # Xvfb and Wine of a run cut short

    failed = len(result.failures) + len(result.errors) + len(result.unexpectedSuccesses)
    print(f"e2e: {result.passed} passed, {failed} failed, {len(result.skipped)} skipped")
    if failed == 0 and result.testsRun and not (args.keep or args.work):
        shutil.rmtree(work, ignore_errors=True)
    elif failed:
        print(f"logs and pictures are kept in {work}")
    return 0 if failed == 0 and result.testsRun else 1


if __name__ == "__main__":
    sys.exit(main())
