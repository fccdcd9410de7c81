"""One outcome a run: once the notice shows, the capture is over. Ctrl+C then
belongs to whatever program the user is in, it changes neither the notice nor
the exit code, and closing the notice early ends the program at once."""

import shutil
import time
import unittest

import bed as bedlib

import test_clipboard
from test_save import SaveCase, rectangle

EARLIER_TEXT = "on the clipboard before 42"
OTHER_TEXT = "typed in another program 7"
POINTS = [(300, 200), (700, 500), (641, 433)]


class OneOutcome(SaveCase):
    SIZE = (1366, 768)

    # -- helpers

    clipboard_text = test_clipboard.ClipboardCase.clipboard_text

    def set_clipboard_text(self, text):
        self.assertEqual(self.bed.wintool("set-clipboard-text", text)[0], 0)
        self.assertEqual(self.clipboard_text(), text, "the text is not readable from the X side")

    def open_other_program(self):
        """Another Wine program with a text field whose text is selected."""
        other = self.bed.start_wintool("text-window", OTHER_TEXT, 120)
        self.assertTrue(other.wait_output("shown", 60), other.output())
        return other, self.bed.wait_for_window(other)

    def copy_in(self, window):
        self.bed.focus(window)
        self.bed.xdotool("key", "ctrl+c")

    def assert_copy_in_other_program_works(self, other_window):
        self.copy_in(other_window)
        deadline = time.monotonic() + 10
        while self.clipboard_text() != OTHER_TEXT:
            self.assertLess(time.monotonic(), deadline,
                            "Ctrl+C in another program did not copy its text; the "
                            f"clipboard holds {self.clipboard_text()!r}")
            time.sleep(0.1)

    def select(self, points):
        """Starts the program in a folder of drive C: (should a save fall back
        to the root of the current drive, that is the prefix's drive_c) and
        drags through `points`."""
        start_in = bedlib.prefix().path / "drive_c" / "e2e-start"
        start_in.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, start_in, True)
        proc = self.bed.start_capture(cwd=start_in)
        window = self.bed.wait_for_window(proc)
        self.bed.drag(points)
        return proc, window

    def break_desktop(self):
        """Puts a file where the desktop folder was, so that a save fails."""
        self.desktop.rmdir()
        self.desktop.write_bytes(b"not a folder")

        def mend():
            if self.desktop.is_file():
                self.desktop.unlink()
            self.desktop.mkdir(exist_ok=True)
        self.addCleanup(mend)

    # -- the cases

    def test_ctrl_c_during_a_failed_saves_notice_changes_nothing_and_reaches_other_programs(self):
        self.set_clipboard_text(EARLIER_TEXT)
        other, other_window = self.open_other_program()
        proc, window = self.select(POINTS)
        self.break_desktop()
        self.press_key(window, "Return")
        notice = self.wait_for_notice(proc, {window.id})

        # The notice lasts well under a second. Its Ctrl+C comes while it is
        # up, and Esc after it ends the program: once the program has ended,
        # it has handled the Ctrl+C.
        self.copy_in(notice)
        self.assertTrue(proc.running(), "the notice ended before its Ctrl+C; the case "
                        "would prove nothing about the time of the notice")
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(proc), 1, "exit code after a failed save")
        self.assertEqual(self.clipboard_text(), EARLIER_TEXT,
                         "Ctrl+C during the notice of a failed save changed the clipboard")
        self.assert_copy_in_other_program_works(other_window)
        other.kill()

    def test_ctrl_c_against_a_busy_clipboard_during_a_good_saves_notice_keeps_exit_code_0(self):
        proc, window = self.select(POINTS)
        holder = self.bed.start_wintool("hold-clipboard", 6000)
        self.assertTrue(holder.wait_output("open", 60), holder.output())
        since = time.time()
        self.press_key(window, "Return")
        notice = self.wait_for_notice(proc, {window.id})
        self.copy_in(notice)
        self.assert_saved_by_default(proc, rectangle(POINTS), since)
        holder.kill()

    def test_esc_on_a_copys_notice_ends_the_program_at_once_and_frees_ctrl_c(self):
        other, other_window = self.open_other_program()
        proc, window = self.select(POINTS)
        self.copy_in(window)
        notice = self.wait_for_notice(proc, {window.id})
        self.press_key(notice, "Escape")
        self.assertEqual(self.bed.wait_exit(proc, 10), 0,
                         "exit code after Esc on the notice of a good copy")
        self.assert_copy_in_other_program_works(other_window)
        other.kill()


if __name__ == "__main__":
    unittest.main()
