"""Selecting like the best tools: before any drag the window or control under
the pointer is outlined, the wheel steps out to the window around it and back
in, and a click takes exactly it; once selected, the handles, the edges and
the inside are dragged; Ctrl+A takes the whole screen; the buttons tell their
names and keys."""

import time
import unittest

import aids

from test_clipboard import ClipboardBed
from test_save import GREEN, OK, SaveCase, outline, rectangle

WHEEL_UP, WHEEL_DOWN = 4, 5  # X buttons: away from the user, toward the user


class SelectingWindows(SaveCase):
    SIZE = (1366, 768)

    clipboard_picture = ClipboardBed.clipboard_picture
    finish = ClipboardBed.finish

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.notice = ((cls.bed.width - 800) // 2, (cls.bed.height - 32) // 2, 800, 32)

    def show_windows(self):
        """wintool's windows at known places; their screen rectangles by name
        and the screen as it shows them."""
        tool = self.bed.start_wintool("nested-windows", 300)
        self.addCleanup(tool.kill)
        self.assertTrue(tool.wait_output("shown", 60), tool.output())
        rects = {}
        for line in tool.output().splitlines():
            parts = line.split()
            if len(parts) == 5:
                rects[parts[0]] = tuple(int(v) for v in parts[1:])
        time.sleep(0.5)  # painted: the hung window paints once before its thread sleeps
        return rects, self.bed.screenshot()

    def wait_for_outline(self, rect, pointer, what, timeout=15):
        """Waits until the green outline runs along `rect` on the screen,
        where the loupe beside `pointer` and the size readout (inside, at the
        screen's edge) leave it in view."""
        screen = (self.bed.width, self.bed.height)
        hidden = aids.pixels_of([aids.loupe_rect(pointer, screen), aids.readout_rect(rect, screen)])
        ring = [p for p in outline(rect)
                if 0 <= p[0] < screen[0] and 0 <= p[1] < screen[1] and p not in hidden]
        deadline = time.monotonic() + timeout
        while True:
            shot = self.bed.screenshot()
            missing = [p for p in ring if shot.pixel(*p) != GREEN]
            if not missing:
                return
            if time.monotonic() > deadline:
                got = self.bed.save_png(shot, f"{self.id()}-{what}".replace(" ", "-"))
                self.fail(f"{what}: no outline along {rect}, e.g. not green at {missing[:3]}; "
                          f"the screen is in {got}")
            time.sleep(0.1)

    def point_at(self, pointer, rect, what):
        self.bed.move(*pointer)
        self.wait_for_outline(rect, pointer, what)

    def assert_saved(self, proc, rect, picture, since):
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        names = self.desktop_names()
        self.assertEqual(len(names), 1, f"the desktop folder holds {names}")
        from bed import Picture
        saved = Picture.from_bmp((self.desktop / names[0]).read_bytes())
        diff = picture.crop(*rect).differences(saved)
        self.assertIsNone(diff, f"{names[0]} is not the screen's {rect}: {diff}")

    def test_the_control_under_the_pointer_is_offered_and_the_wheel_steps_out_and_in(self):
        rects, screen = self.show_windows()
        proc = self.bed.start_capture()
        window = self.bed.wait_for_window(proc)
        inner = rects["inner"]
        pointer = (inner[0] + 20, inner[1] + 10)
        self.point_at(pointer, inner, "the panel's button")
        self.bed.xdotool("click", WHEEL_UP)
        self.wait_for_outline(rects["panel"], pointer, "one step out: the panel")
        self.bed.xdotool("click", WHEEL_UP)
        self.wait_for_outline(rects["window"], pointer, "two steps out: the window")
        self.bed.xdotool("click", WHEEL_DOWN)
        self.wait_for_outline(rects["panel"], pointer, "back in: the panel")
        self.bed.xdotool("click", 1)
        self.wait_for_bar((inner[0] + 20, inner[1] + 10))
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved(proc, rects["panel"], screen, since)

    def test_a_click_takes_the_control_and_no_left_out_window_is_ever_offered(self):
        rects, _ = self.show_windows()
        whole = (0, 0, self.bed.width, self.bed.height)
        cases = {
            "the edit box": ("edit", rects["edit"]),
            # Its thread answers no message: it is offered all the same.
            "a window that does not answer": ("hung", rects["hung"]),
            "a fully transparent window": ("transparent", whole),
            "a click-through window": ("click-through", whole),
            "the desktop": (None, whole),
        }
        for what, (name, expected) in cases.items():
            with self.subTest(what):
                # Not a reset of the bed: that would end wintool and its windows.
                self.clean_desktop()
                # The screen as the picture will show it: the window that does
                # not answer never repaints what an earlier capture left on it.
                screen = self.bed.screenshot()
                proc = self.bed.start_capture()
                try:
                    window = self.bed.wait_for_window(proc)
                    at = (rects[name][0] + 10, rects[name][1] + 10) if name else (40, 700)
                    self.point_at(at, expected, what)
                    self.bed.xdotool("click", 1)
                    since = time.time()
                    self.press_key(window, "Return")
                    self.assert_saved(proc, expected, screen, since)
                finally:
                    proc.kill()  # one capture at a time: the next case starts its own

    def test_ctrl_c_before_any_drag_copies_the_offered_rectangle(self):
        rects, screen = self.show_windows()
        proc = self.bed.start_capture()
        window = self.bed.wait_for_window(proc)
        button = rects["button"]
        self.point_at((button[0] + 5, button[1] + 5), button, "the button")
        self.bed.focus(window)
        self.bed.xdotool("key", "ctrl+c")
        self.finish(proc, 0)
        picture, info = self.clipboard_picture()
        self.assertIsNotNone(picture, info)
        self.assertIsNone(screen.crop(*button).differences(picture))


class SelectingAmongManyWindows(SaveCase):
    """Every window on a busy desktop is offered, the lowest too, once they
    are found beside the first frame."""
    SIZE = (1920, 1080)

    wait_for_outline = SelectingWindows.wait_for_outline
    point_at = SelectingWindows.point_at
    assert_saved = SelectingWindows.assert_saved

    def show_listed_windows(self, count, controls):
        """wintool's `count` windows side by side, each made above the one
        before, with `controls` controls each; their screen rectangles by name
        ("window-0" lies lowest, "control-0-0" is its first control)."""
        tool = self.bed.start_wintool("listed-windows", count, controls, 300)
        self.addCleanup(tool.kill)
        self.assertTrue(tool.wait_output("shown", 120), tool.output())
        rects = {}
        for line in tool.output().splitlines():
            parts = line.split()
            if len(parts) == 5:
                rects[parts[0]] = tuple(int(v) for v in parts[1:])
        self.assertEqual(len(rects), count * (1 + controls), tool.output())
        # The window manager maps them some time after they were made.
        shot, deadline = self.bed.screenshot(), time.monotonic() + 60
        while time.monotonic() < deadline:
            time.sleep(0.5)
            later = self.bed.screenshot()
            if later.differences(shot) is None:
                break
            shot = later
        return rects

    def test_among_880_windows_a_resting_pointer_gets_its_outline_and_the_lowest_is_offered(self):
        # 80 windows with 10 controls each: the lowest window's controls are
        # the last of the 880 that the walk finds, some tens of milliseconds
        # after the first frame.
        rects = self.show_listed_windows(80, 10)
        middle = lambda r: (r[0] + r[2] // 2, r[1] + r[3] // 2)
        # The pointer rests over a control of the second lowest window from
        # before the start and does not move: its outline comes once the
        # windows are found.
        resting = rects["control-1-0"]
        self.bed.move(*middle(resting))
        screen = self.bed.screenshot()
        proc = self.bed.start_capture()
        window = self.bed.wait_for_window(proc)
        self.wait_for_outline(resting, middle(resting), "the control under the resting pointer")
        # The lowest window's last control, the last node of all, is offered
        # and taken by a click.
        lowest = rects["control-0-9"]
        self.point_at(middle(lowest), lowest, "the lowest window's last control")
        self.bed.xdotool("click", 1)
        self.wait_for_bar(middle(lowest))
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved(proc, lowest, screen, since)


class AdjustingTheSelection(SaveCase):
    SIZE = (1366, 768)
    DRAG = [(300, 200), (600, 400), (700, 500)]  # the selection (300, 200, 400, 300)

    # The handles' points: the selection's first and last column and row, and
    # the middles between them.
    LEFT, RIGHT, TOP, BOTTOM = 300, 699, 200, 499
    MID_X, MID_Y = (300 + 699) // 2, (200 + 499) // 2

    def select_and_drag(self, press, to):
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        self.bed.drag([press, ((press[0] + to[0]) // 2, (press[1] + to[1]) // 2), to])
        return proc, window

    def test_every_handle_edge_and_the_inside_drag_to_exactly_where_the_pointer_went(self):
        w, h = self.bed.width, self.bed.height
        L, R, T, B, MX, MY = self.LEFT, self.RIGHT, self.TOP, self.BOTTOM, self.MID_X, self.MID_Y
        # (what, press, release, the selection after: left, top, width, height)
        cases = [
            ("top-left corner out", (L, T), (200, 150), (200, 150, 500, 350)),
            ("top-left corner to the screen's corner", (L, T), (0, 0), (0, 0, 700, 500)),
            ("top edge down", (MX, T), (MX, 260), (300, 260, 400, 240)),
            ("top-right corner to the screen's top edge", (R, T), (900, 0), (300, 0, 601, 500)),
            ("right edge in", (R, MY), (599, MY), (300, 200, 300, 300)),
            ("right edge over the left one", (R, MY), (199, MY), (199, 200, 102, 300)),
            ("bottom-right corner to the screen's corner", (R, B), (w - 1, h - 1),
             (300, 200, w - 300, h - 200)),
            ("bottom edge to the screen's bottom", (MX, B), (MX, h - 1), (300, 200, 400, h - 200)),
            ("bottom-left corner to the screen's left edge", (L, B), (0, 600), (0, 200, 700, 401)),
            ("left edge to the screen's left edge", (L, MY), (0, MY), (0, 200, 700, 300)),
            ("the inside against the top-left corner", (500, 350), (100, 50), (0, 0, 400, 300)),
            ("the inside against the bottom-right corner", (500, 350), (w - 1, h - 1),
             (w - 400, h - 300, 400, 300)),
        ]
        for what, press, release, expected in cases:
            with self.subTest(what):
                self.fresh()
                proc, window = self.select_and_drag(press, release)
                since = time.time()
                self.press_key(window, "Return")
                self.assert_saved_by_default(proc, expected, since)

    def test_a_right_click_during_a_handle_drag_keeps_the_selection_as_it_was(self):
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        self.bed.drag([(self.RIGHT, self.BOTTOM), (900, 650)], release=False)
        self.bed.xdotool("click", 3)
        self.bed.release()
        self.assertTrue(proc.running(), "a right-click during a handle drag ended the program")
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(self.DRAG), since)

    def test_a_drag_outside_the_selection_replaces_it(self):
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        second = [(900, 100), (1000, 300), (1100, 400)]
        self.bed.drag(second)
        self.wait_for_bar(second[-1])
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(second), since)

    def test_a_right_click_over_the_action_bar_goes_back(self):
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        bar = self.bar_place(self.DRAG[-1])
        pointer = (bar[0] + OK[0], bar[1] + OK[1])
        self.bed.click(*pointer, button=3)
        self.assert_screen_becomes(aids.idle_screen(self.bed.picture, pointer),
                                   "after the right-click on the bar",
                                   leave_out=[(bar[0] - 200, bar[1] - 200, 600, 600)])
        self.assertTrue(proc.running(), "a right-click on the bar ended the program")
        second = [(100, 100), (300, 300), (400, 350)]
        self.bed.drag(second)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(second), since)

    def test_ctrl_a_selects_the_whole_screen_in_either_state(self):
        for state in ("before any drag", "with a selection"):
            with self.subTest(state):
                self.fresh()
                if state == "before any drag":
                    proc = self.bed.start_capture()
                    window = self.bed.wait_for_window(proc)
                else:
                    proc, window = self.select(self.DRAG)
                    self.wait_for_bar(self.DRAG[-1])
                self.press_key(window, "ctrl+a")
                self.wait_for_bar((self.bed.width, self.bed.height))
                since = time.time()
                self.press_key(window, "Return")
                self.assert_saved_by_default(proc, (0, 0, self.bed.width, self.bed.height), since)

    def test_the_buttons_tell_their_names_in_a_tip(self):
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        bar = self.bar_place(self.DRAG[-1])
        known = {w.id for w in self.bed.mapped_windows(proc)}
        self.bed.move(bar[0] + OK[0], bar[1] + OK[1])
        self.bed.move(bar[0] + OK[0] + 1, bar[1] + OK[1])
        tip = self.bed.wait_for_new_window(proc, known, timeout=15)
        self.assertLess(tip.geometry[3], 60, f"the tip is not a small window: {tip.geometry}")
        self.press_key(window, "Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
