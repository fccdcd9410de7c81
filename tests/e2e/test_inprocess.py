"""The in-process suite (runtime_tests.exe, GoogleTest) under Wine on a bed of
its own: the same screen, window manager and Wine settings as the cases that
drive the real program. A second Windows tree (the clang build) given by
E2E_CLANG_WINDOWS_BUILD runs its suite too."""

import os
import sys
import unittest
from pathlib import Path

from bed import Bed, program


def suites():
    yield "gcc", program("runtime_tests.exe")
    clang = os.environ.get("E2E_CLANG_WINDOWS_BUILD")
    if clang:
        exe = Path(clang) / "runtime_tests.exe"
        if not exe.is_file():
            raise FileNotFoundError(f"{exe} is missing: build the clang tree first")
        yield "clang", exe


class InProcess(unittest.TestCase):
    def test_runtime_tests_pass_under_wine(self):
        with Bed(1366, 768) as bed:
            for compiler, exe in suites():
                with self.subTest(compiler):
                    proc = bed.run_wine(exe, "--gtest_color=no", cwd=exe.parent)
                    code = proc.wait(600)
                    sys.stdout.write(f"\n[{compiler} build]\n" + proc.output())
                    sys.stdout.flush()
                    self.assertIsNotNone(code, f"{exe} still runs after 600 s")
                    self.assertEqual(code, 0, f"{exe} failed")


if __name__ == "__main__":
    unittest.main()
