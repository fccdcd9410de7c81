"""The in-process suite (runtime_tests.exe, GoogleTest) under Wine on a bed of
its own: the same screen, window manager and Wine settings as the cases that
drive the real program. A second Windows tree (the clang build) given by
E2E_CLANG_WINDOWS_BUILD runs its suite too, in a class of its own."""

import os
import sys
import unittest
from pathlib import Path

from bed import Bed, program


def clang_suite():
    clang = os.environ.get("E2E_CLANG_WINDOWS_BUILD")
    if not clang:
        raise unittest.SkipTest("no second Windows tree given")
    exe = Path(clang) / "runtime_tests.exe"
    if not exe.is_file():
        raise FileNotFoundError(f"{exe} is missing: build the clang tree first")
    return exe


class WholeSuite:
    """The whole suite of one Windows tree in one process, on a bed of its
    own: the two trees' suites can run side by side."""

    def suite(self):
        raise NotImplementedError

    def test_runtime_tests_pass_under_wine(self):
        exe = self.suite()
        with Bed(1366, 768) as bed:
            proc = bed.run_wine(exe, "--gtest_color=no", cwd=exe.parent)
            code = proc.wait(600)
            sys.stdout.write(f"\n[{self.compiler} build]\n" + proc.output())
            sys.stdout.flush()
            self.assertIsNotNone(code, f"{exe} still runs after 600 s")
            self.assertEqual(code, 0, f"{exe} failed")


class InProcess(WholeSuite, unittest.TestCase):
    compiler = "gcc"

    def suite(self):
        return program("runtime_tests.exe")


class InProcessClang(WholeSuite, unittest.TestCase):
    compiler = "clang"

    def suite(self):
        return clang_suite()


class InProcessAlone(unittest.TestCase):
    def test_every_in_process_test_passes_alone(self):
        """Each test in a process of its own: none may lean on what an earlier
        one left behind (OLE started, a window class, the clipboard)."""
        exe = program("runtime_tests.exe")
        with Bed(1366, 768) as bed:
            listing = bed.run_wine(exe, "--gtest_list_tests", cwd=exe.parent)
            self.assertEqual(listing.wait(120), 0, listing.output())
            names, suite = [], None
            for line in listing.output().splitlines():
                if not line.strip() or line.startswith(("Running", "[")):
                    continue
                if not line.startswith(" "):
                    suite = line.split("#")[0].strip()
                else:
                    names.append(suite + line.split("#")[0].strip())
            self.assertGreater(len(names), 20, listing.output())
            for name in names:
                with self.subTest(name):
                    proc = bed.run_wine(exe, "--gtest_color=no", f"--gtest_filter={name}",
                                        cwd=exe.parent, name="alone")
                    code = proc.wait(120)
                    self.assertIsNotNone(code, f"{name} alone still runs after 120 s")
                    self.assertEqual(code, 0, f"{name} alone failed:\n{proc.output()}")


if __name__ == "__main__":
    unittest.main()
