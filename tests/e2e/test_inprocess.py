"""The in-process suite (runtime_tests.exe, GoogleTest) under Wine on a bed of
its own: the same screen, window manager and Wine settings as the cases that
drive the real program."""

import sys
import unittest

from bed import Bed, program


class InProcess(unittest.TestCase):
    def test_runtime_tests_pass_under_wine(self):
        with Bed(1366, 768) as bed:
            exe = program("runtime_tests.exe")
            proc = bed.run_wine(exe, "--gtest_color=no", cwd=exe.parent)
            code = proc.wait(600)
            output = proc.output()
            sys.stdout.write("\n" + output)
            sys.stdout.flush()
            self.assertIsNotNone(code, "runtime_tests.exe still runs after 600 s")
            self.assertEqual(code, 0, "runtime_tests.exe failed")


if __name__ == "__main__":
    unittest.main()
