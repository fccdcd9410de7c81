"""The selection aids on the real program: an action bar that stays on the
screen, the right button, the arrow keys in Selected, the size readout and the
loupe; none of their pixels ever reaches a saved or copied picture."""

import time
import unittest

import bed as bedlib
from test_save import BAR_SIZE, OK, SaveCase, rectangle

RIGHT = 3  # the mouse button


class SelectionAids(SaveCase):
    SIZE = (1366, 768)

    def test_a_release_at_the_bottom_right_corner_keeps_the_bar_on_screen(self):
        w, h = self.SIZE
        for name, points in {
            "bottom-right corner": [(900, 500), (1000, 600), (w - 1, h - 1)],
            "right edge": [(900, 300), (w - 40, 200)],
            "bottom edge": [(300, 400), (200, h - 5)],
        }.items():
            with self.subTest(name):
                self.fresh()
                proc, window = self.select(points)
                x, y = points[-1]
                bar = (min(x, w - BAR_SIZE[0]), min(y, h - BAR_SIZE[1]))
                since = time.time()
                self.click_button(bar, OK)
                self.assert_saved_by_default(proc, rectangle(points), since)

    # -- the right button

    def test_right_click_in_selected_goes_back_and_a_new_drag_saves(self):
        first = [(200, 200), (600, 500), (500, 400)]
        second = [(900, 150), (700, 600), (811, 333)]
        proc, window = self.select(first)
        self.wait_for_bar(first[-1])
        self.bed.click(300, 300, RIGHT)
        self.assert_screen_becomes(self.bed.picture, "after a right-click in Selected")
        self.bed.drag(second)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(second), since)

    def test_right_click_while_idle_ends_without_a_file(self):
        proc = self.bed.start_capture()
        self.bed.wait_for_window(proc)
        self.bed.click(400, 300, RIGHT)
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a right-click")
        self.assertEqual(self.desktop_names(), [], "a right-click must write nothing")

    def test_right_click_during_a_drag_drops_the_outline(self):
        bed = self.bed
        proc = bed.start_capture()
        window = bed.wait_for_window(proc)
        bed.drag([(300, 200), (700, 500), (650, 450)], release=False)
        bed.xdotool("click", RIGHT)
        self.assert_screen_becomes(bed.picture, "after a right-click during a drag")
        bed.release()
        time.sleep(0.5)
        self.assert_screen_becomes(bed.picture, "the release after the cancelled drag",
                                   timeout=0)
        self.assertTrue(proc.running(), "the program ended after a cancelled drag")
        second = [(100, 100), (400, 300), (355, 288)]
        bed.drag(second)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(second), since)


if __name__ == "__main__":
    unittest.main()
