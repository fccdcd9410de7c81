"""The selection aids on the real program: an action bar that stays on the
screen, the right button, the arrow keys in Selected, the size readout and the
loupe; none of their pixels ever reaches a saved or copied picture."""

import time
import unittest

import aids
import bed as bedlib
from test_clipboard import ClipboardBed
from test_save import (BAR_SIZE, GREEN, OK, TOOL_BAR, SaveCase, outline, rectangle,
                       tool_bar_place, with_pixels)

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
                since = time.time()
                self.click_button(points[-1], OK)
                self.assert_saved_by_default(proc, rectangle(points), since)

    # -- the right button

    def test_right_click_in_selected_goes_back_and_a_new_drag_saves(self):
        first = [(200, 200), (600, 500), (500, 400)]
        second = [(900, 150), (700, 600), (811, 333)]
        proc, window = self.select(first)
        self.wait_for_bar(first[-1])
        self.bed.click(300, 300, RIGHT)
        # Selecting again, with the window under the pointer offered at once.
        self.assert_screen_becomes(aids.idle_screen(self.bed.picture, (300, 300)),
                                   "after a right-click in Selected")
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
        self.assert_screen_becomes(aids.idle_screen(bed.picture, (650, 450)),
                                   "after a right-click during a drag")
        bed.release()
        # Once the loupe has followed a later move, the release has been handled too.
        bed.move(420, 260)
        self.assert_screen_becomes(aids.idle_screen(bed.picture, (420, 260)),
                                   "a move after the release of the cancelled drag")
        self.assertTrue(proc.running(), "the program ended after a cancelled drag")
        second = [(100, 100), (400, 300), (355, 288)]
        bed.drag(second)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(second), since)

    # -- the readout and the loupe

    def assert_area_shows(self, shot, rect, expected, what):
        diff = expected.differences(shot.crop(*rect))
        if diff:
            got = self.bed.save_png(shot, f"{self.id()}-{what}".replace(" ", "-"))
            self.fail(f"{what} at {rect}: {diff}; the screen is in {got}")

    def test_readout_and_loupe_while_dragging_and_the_readout_in_selected(self):
        bed = self.bed
        for name, points in {
            "down to the right": [(300, 200), (700, 500), (650, 450)],
            # Up to the right, so that the bar at the release leaves the readout in view.
            "up to the right, at the top edge": [(300, 300), (500, 100), (611, 0)],
        }.items():
            with self.subTest(name):
                self.fresh()
                rect = rectangle(points)
                proc, window = bed.start_capture(), None
                window = bed.wait_for_window(proc)
                bed.drag(points, release=False)
                readout = aids.readout_rect(rect, self.SIZE)
                loupe = aids.loupe_rect(points[-1], self.SIZE)
                ring = with_pixels(bed.picture, outline(rect), GREEN)
                self.assert_screen_becomes(ring, f"{name}: outside the aids while dragging",
                                           leave_out=[readout, loupe])
                shot = bed.screenshot()
                self.assert_area_shows(shot, readout, aids.label(aids.readout_text(rect)),
                                       f"{name}: the readout")
                self.assert_area_shows(shot, loupe, aids.loupe(bed.picture, points[-1]),
                                       f"{name}: the loupe")
                bed.release()
                self.wait_for_bar(points[-1])
                bar = self.bar_place(points[-1])
                shot = bed.screenshot()
                self.assert_area_shows(shot, readout, aids.label(aids.readout_text(rect)),
                                       f"{name}: the readout in Selected")
                bar_rect = (*bar, *BAR_SIZE)
                tools = (*tool_bar_place(bar, self.SIZE, readout), *TOOL_BAR)
                self.assert_screen_becomes(ring, f"{name}: outside the bars, the readout and "
                                           "the handles", timeout=0,
                                           leave_out=[readout, bar_rect, tools,
                                                      *aids.handle_rects(rect)])
                since = time.time()
                self.press_key(window, "Return")
                self.assert_saved_by_default(proc, rect, since)

    def test_tab_hides_and_shows_the_loupe(self):
        bed = self.bed
        proc = bed.start_capture()
        window = bed.wait_for_window(proc)
        bed.focus(window)
        for pointer in ((500, 300), (1300, 700)):  # the second flips to the upper left
            bed.move(*pointer)
            self.assert_screen_becomes(aids.idle_screen(bed.picture, pointer),
                                       f"the loupe at {pointer}")
        bed.key("Tab")
        self.assert_screen_becomes(aids.idle_screen(bed.picture, pointer, with_the_loupe=False),
                                   "after Tab")
        # Moves with the loupe hidden: once the drag's outline and readout show,
        # the moves before them have been handled, and no loupe came with them.
        points = [(700, 400), (760, 450), (800, 500)]
        bed.drag(points, release=False)
        self.addCleanup(bed.release)
        rect = rectangle(points)
        readout = (aids.readout_rect(rect, self.SIZE), aids.label(aids.readout_text(rect)))
        dragging = aids.with_items(with_pixels(bed.picture, outline(rect), GREEN), [readout])
        self.assert_screen_becomes(dragging, "a drag after Tab")
        bed.xdotool("key", "Tab")  # not --clearmodifiers, which would lift the button
        loupe = (aids.loupe_rect(points[-1], self.SIZE), aids.loupe(bed.picture, points[-1]))
        self.assert_screen_becomes(aids.with_items(dragging, [loupe]), "after a second Tab")
        bed.release()
        self.end_with_escape(proc, window)

    # -- the arrow keys

    NUDGES = ["Right"] * 3 + ["Down"] * 2 + ["ctrl+Right"] * 5

    def test_arrow_keys_move_and_resize_what_enter_saves(self):
        points = [(300, 200), (700, 500), (650, 450)]
        left, top, w, h = rectangle(points)
        moved = (left + 3, top + 2, w + 5, h)
        proc, window = self.select(points)
        self.wait_for_bar(points[-1])
        for key in self.NUDGES:
            self.press_key(window, key)
        first = self.bar_place(points[-1])
        bar = (first[0] + 8, first[1] + 2)  # it follows the end corner
        readout = aids.readout_rect(moved, self.SIZE)
        expected = with_pixels(self.bed.picture, outline(moved), GREEN)
        tools = (*tool_bar_place(bar, self.SIZE, readout), *TOOL_BAR)
        self.assert_screen_becomes(expected, "the moved outline",
                                   leave_out=[readout, (*bar, *BAR_SIZE), tools,
                                              *aids.handle_rects(moved)])
        self.wait_for_bar_at(bar)
        self.assert_area_shows(self.bed.screenshot(), readout,
                               aids.label(aids.readout_text(moved)), "the moved readout")
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, moved, since)

    def test_arrow_keys_move_and_resize_what_ctrl_c_copies(self):
        points = [(900, 600), (500, 300), (611, 355)]  # dragged up and to the left
        left, top, w, h = rectangle(points)
        proc, window = self.select(points)
        self.wait_for_bar(points[-1])
        for key in self.NUDGES:
            self.press_key(window, key)
        self.bed.focus(window)
        self.bed.xdotool("key", "ctrl+c")
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after Ctrl+C")
        picture, info = ClipboardBed.clipboard_picture(self)
        self.assertIsNotNone(picture, f"no bitmap on the clipboard: {info}")
        diff = self.bed.picture.crop(left + 3, top + 2, w + 5, h).differences(picture)
        self.assertIsNone(diff, f"the clipboard is not the moved rectangle: {diff}")

    def test_arrow_keys_keep_the_selection_on_the_screen(self):
        W, H = self.SIZE
        cases = {  # drag, keys, the rectangle then saved
            "top-left corner": ([(0, 0), (200, 150)],
                                ["Left", "Up", "shift+Left", "shift+Up", "ctrl+shift+Left"],
                                (0, 0, 190, 150)),
            "bottom-right corner": ([(W - 200, H - 150), (W - 1, H - 1)],
                                    ["shift+Right", "shift+Down", "Right", "ctrl+Right",
                                     "ctrl+shift+Down"],
                                    (W - 199, H - 149, 199, 149)),
        }
        for name, (points, keys, expected) in cases.items():
            with self.subTest(name):
                self.fresh()
                proc, window = self.select(points)
                self.wait_for_bar(points[-1])
                for key in keys:
                    self.press_key(window, key)
                since = time.time()
                self.press_key(window, "Return")
                self.assert_saved_by_default(proc, expected, since)



class LoupeOnAScreenSmallerThanIt(SaveCase):
    SIZE = (100, 40)  # the loupe is 122 x 134

    def test_the_loupe_lies_within_the_screen_cut_off_at_its_edges(self):
        bed = self.bed
        proc = bed.start_capture()
        window = bed.wait_for_window(proc)
        for pointer in ((0, 0), (60, 25), (99, 39)):
            bed.move(*pointer)
            # From the screen's top-left corner, over all of it.
            shown = aids.loupe(bed.picture, pointer).crop(0, 0, *self.SIZE)
            self.assert_screen_becomes(shown, f"the loupe at {pointer}")
        points = [(10, 5), (70, 30)]
        bed.drag(points)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(points), since)


if __name__ == "__main__":
    unittest.main()
