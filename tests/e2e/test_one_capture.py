"""One capture at a time, and keys that act on what the mouse did just
before them: a second start while a capture is on shows that one and ends at
once; Ctrl+C pressed right after a fast drag copies the whole rectangle."""

import time
import unittest

from test_clipboard import ClipboardBed
from test_save import SaveCase, rectangle


class SecondStart(SaveCase):
    SIZE = (1366, 768)

    def test_a_second_start_ends_at_once_and_the_first_capture_still_saves(self):
        first = self.bed.start_capture()
        window = self.bed.wait_for_window(first)
        began = time.monotonic()
        second = self.bed.start_capture()
        self.assertEqual(self.bed.wait_exit(second, 30), 0, "exit code of the second start")
        # Wine's own start of a process takes a while; the program adds nothing to it.
        self.assertLess(time.monotonic() - began, 10, "the second start lingered")
        self.assertEqual(self.bed.mapped_windows(second), [])
        self.assertTrue(first.running(), "the second start ended the first capture")

        points = [(200, 150), (700, 500), (611, 433)]
        self.bed.drag(points)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(first, rectangle(points), since)


class QuickCopy:
    """Ctrl+C at once after a fast drag across the whole screen."""

    RUNS = 5

    def test_ctrl_c_right_after_a_fast_drag_copies_the_whole_rectangle(self):
        bed = self.bed
        w, h = bed.width, bed.height
        start, end = (50, 40), (w - 60, h - 50)
        for run in range(self.RUNS):
            with self.subTest(run=run):
                bed.reset()
                proc = bed.start_capture()
                window = bed.wait_for_window(proc)
                bed.focus(window)
                bed.move(*start)
                # One xdotool call: the moves, the release and the key reach
                # the X server back to back.
                bed.xdotool("mousedown", 1, "mousemove", w // 2, h // 2,
                            "mousemove", *end, "mouseup", 1, "key", "ctrl+c")
                self.finish(proc, 0)
                picture, info = self.clipboard_picture()
                self.assertIsNotNone(picture, f"no bitmap on the clipboard: {info}")
                x, y = start
                self.assertEqual((picture.width, picture.height), (end[0] - x, end[1] - y),
                                 "the copy is not the rectangle of the last move")
                for px, py in ((0, 0), (picture.width - 1, picture.height - 1),
                               (picture.width // 2, picture.height // 3)):
                    self.assertEqual(picture.pixel(px, py), bed.picture.pixel(x + px, y + py),
                                     f"pixel ({px}, {py}) of the copy")


class QuickCopy3840x2160(QuickCopy, ClipboardBed):
    SIZE = (3840, 2160)


class QuickCopy7680x4320(QuickCopy, ClipboardBed):
    SIZE = (7680, 4320)


if __name__ == "__main__":
    unittest.main()
