"""Start-up: the start window shows the frozen screen, Esc ends the program,
Ctrl+C is given back, and a start window that cannot be built is reported."""

import time
import unittest

import aids
from bed import Bed, program

FAILURE_TITLE = "错误"
FAILURE_LEAD = "运行时出错!\n\n错误信息："


def unescape(text):
    """Undoes wintool's escapes (\\r \\n \\t and a doubled backslash)."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"r": "\r", "n": "\n", "t": "\t"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class ScreenCase(unittest.TestCase):
    """A test case with a bed of the class's SIZE, shared by its tests."""

    SIZE = None

    @classmethod
    def setUpClass(cls):
        cls.bed = Bed(*cls.SIZE).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.bed.close()

    def setUp(self):
        self.bed.reset()

    def assert_screen_becomes(self, expected, what, timeout=15, leave_out=()):
        """Waits (for repainting only) until the screen equals `expected`,
        apart from the rectangles in `leave_out`."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.bed.screenshot()
            diff = aids.leaving_out(expected, shot, leave_out).differences(shot)
            if diff is None:
                return
            if time.monotonic() > deadline:
                name = f"{self.id()}-{what}".replace(" ", "-")
                got = self.bed.save_png(shot, name + "-screen")
                wanted = self.bed.save_png(expected, name + "-expected")
                self.fail(f"{what}: {diff}; the screen is in {got}, the expected "
                          f"picture in {wanted}")
            time.sleep(0.2)

    def start_window(self):
        """Starts the program; checks it shows one borderless window that
        covers the screen exactly. Returns (process, window)."""
        bed = self.bed
        proc = bed.start_capture()
        bed.wait_for_window(proc)
        self.assert_one_window(proc)
        window = bed.mapped_windows(proc)[0]
        self.assertEqual(window.geometry, (0, 0, bed.width, bed.height),
                         "the start window must cover the screen exactly")
        self.assertEqual(window.border, 0, "the start window has an X border")
        # Wine gives a layered window's alpha to the compositor in this property.
        self.assertIn(window.opacity, (-1, 0xffffffff),
                      f"the start window is not opaque: opacity {window.opacity:#x}")
        motif = bed.property(window, "_MOTIF_WM_HINTS")
        if motif is not None:  # flags, functions, decorations, ...
            fields = [int(v, 0) for v in motif.split("=", 1)[1].split(",")]
            self.assertFalse(fields[0] & 2 and fields[2],
                             f"the start window asks for decorations: {motif}")
        return proc, window

    def assert_one_window(self, proc):
        shown = self.bed.mapped_windows(proc)
        self.assertEqual(len(shown), 1, f"the program must show exactly one window: {shown}")

    def assert_frozen_picture(self, proc):
        """The screen shows the picture taken at start, also after the real
        screen changed and after the window was covered and uncovered, with
        the aids of selecting over it: the whole screen offered, the loupe
        beside the pointer in the middle of the screen."""
        bed = self.bed
        shown = aids.idle_screen(bed.picture, (bed.width // 2, bed.height // 2))
        self.assert_screen_becomes(shown, "start window")
        bed.set_root(bed.picture.inverted())
        self.assert_screen_becomes(shown, "after the screen changed", timeout=0)
        bed.cover(0, 0, bed.width, bed.height)
        self.assert_screen_becomes(shown, "after being covered")
        self.assert_one_window(proc)

    def end_with_escape(self, proc, window):
        self.bed.focus(window)
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(proc, 60), 0, "exit code after Esc")


class StartupCases:
    """What must hold at every screen size."""

    def test_shows_the_frozen_screen_and_ends_on_escape(self):
        proc, window = self.start_window()
        self.assert_frozen_picture(proc)
        code, out = self.bed.wintool("try-hotkey")
        self.assertEqual((code, out.strip()), (1, "taken"),
                         "the program must hold Ctrl+C while it runs")
        self.end_with_escape(proc, window)
        code, out = self.bed.wintool("try-hotkey")
        self.assertEqual((code, out.strip()), (0, "free"), "Ctrl+C must be free after the end")


class Start1366x768(StartupCases, ScreenCase):
    SIZE = (1366, 768)

    def test_starts_while_ctrl_c_is_held_by_another_program(self):
        holder = self.bed.start_wintool("hold-hotkey", 30)
        self.assertTrue(holder.wait_output("held", 60),
                        f"the holder could not take Ctrl+C: {holder.output()!r}")
        proc, window = self.start_window()
        self.assert_frozen_picture(proc)
        self.end_with_escape(proc, window)
        holder.kill()

    def test_runtime_failures_at_start_are_reported_in_a_box(self):
        cases = {
            # The program without its artwork: the capture window cannot be built.
            "start window": ("capture_broken_start.exe", "载入启动窗口失败"),
            # A screen whose picture cannot be taken: never a plain grey board.
            "screen picture": ("capture_failed_snapshot.exe", "截取屏幕画面失败!"),
        }
        for name, (exe, message) in cases.items():
            with self.subTest(name):
                self.bed.reset()
                proc = self.bed.start_capture(program(exe))
                out = self.read_box(proc, "leave")
                raw = [unescape(line[len("static: "):]) for line in out.splitlines()
                       if line.startswith("static: ")]
                texts = [t.replace("\r\n", "\n") for t in raw]
                self.assertEqual(texts, [FAILURE_LEAD + message + "\n"], f"GetWindowText gave {raw!r}")
                self.assertTrue(proc.running(), "the box must wait for its confirmation")
                screen = (0, 0, self.bed.width, self.bed.height)
                self.assertNotIn(screen, [w.geometry for w in self.bed.mapped_windows(proc)],
                                 "a capture window is shown behind the box")
                self.read_box(proc)  # presses OK
                self.assertEqual(self.bed.wait_exit(proc, 60), 255,
                                 "exit code -1 after the box is confirmed")

    def read_box(self, proc, *leave):
        """wintool read-box on the program's failure box; its output."""
        reader = self.bed.start_wintool("read-box", FAILURE_TITLE, 60000, *leave)
        shown = set()  # titles of the program's windows seen on the screen
        deadline = time.monotonic() + 120
        while reader.running() and proc.running() and time.monotonic() < deadline:
            shown.update(w.name for w in self.bed.mapped_windows(proc))
            time.sleep(0.1)
        # A box of a program that ended is gone: the reader has seen it or never will.
        code = reader.wait(90 if proc.running() else 10)
        if code is None:
            self.fail(f"the program ended with {proc.popen.returncode} before its box "
                      f"titled {FAILURE_TITLE} was confirmed; windows it showed: "
                      f"{sorted(shown)}")
        self.assertEqual(code, 0, f"no box titled {FAILURE_TITLE}: {reader.output()!r}")
        return reader.output()


class Start1023x767(StartupCases, ScreenCase):
    """Rows of 1023 pixels need filling bytes in a 24-bit bitmap."""

    SIZE = (1023, 767)
