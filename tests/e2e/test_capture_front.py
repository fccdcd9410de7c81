"""The capture in front: Ctrl+C belongs to it only while its window is the
active one and no dialog of it is open; a drag whose mouse is taken away ends
cleanly; no window of another program covers the frozen picture, whether it
was there at the start or shown later, always on top or a plain popup (the
last not under X: see UNMANAGED_POPUPS_LIE_ABOVE)."""

import time
import unittest

import aids
import bed as bedlib
from test_clipboard import ClipboardBed
from test_save import (NAME_FIELD_FROM_BOTTOM, NAME_FIELD_FROM_RIGHT, SaveCase, rectangle,
                       with_pixels)

DIALOG_TEXT = "dialog text 73"
# Where the other program's window lies; the pointer waits away from it.
AREA = (500, 300, 120, 90)
AWAY = (1200, 650)
# A drag that begins over that window.
OVER_IT = [(AREA[0] + 30, AREA[1] + 20), (800, 500), (760, 470)]

# Under X, a window manager stacks the windows it manages below every window
# it does not manage, and Wine hands it every window that is active or covers
# the screen, the capture window among them: a popup that Wine keeps to
# itself (shown without activation, no frame, not in the taskbar) lies above
# the frozen picture whatever the program asks for.
UNMANAGED_POPUPS_LIE_ABOVE = unittest.expectedFailure


class CaptureInFront(SaveCase):
    SIZE = (1366, 768)

    clipboard_text = ClipboardBed.clipboard_text

    def wait_for(self, condition, what, timeout=20):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f"{what} within {timeout} s")
            time.sleep(0.1)

    def test_ctrl_c_in_the_save_dialog_copies_its_text_and_the_capture_goes_on(self):
        points = [(300, 200), (800, 500), (711, 455)]
        proc, window = self.select(points)
        dialog = self.open_save_as(proc, window, points[-1])
        self.bed.focus(dialog)
        self.bed.click(dialog.x + dialog.width - NAME_FIELD_FROM_RIGHT,
                       dialog.y + dialog.height - NAME_FIELD_FROM_BOTTOM)
        self.bed.key("End")
        self.bed.key("shift+Home")
        self.bed.type_text(DIALOG_TEXT)
        self.bed.key("shift+Home")
        self.bed.key("ctrl+c")
        self.wait_for(lambda: self.clipboard_text() == DIALOG_TEXT,
                      "Ctrl+C in the dialog's name field did not copy its text "
                      f"(the clipboard holds {self.clipboard_text()!r})")
        self.assertTrue(proc.running(), "the program ended from inside the dialog")
        self.assertIn(dialog.id, [w.id for w in self.bed.mapped_windows(proc)],
                      "the dialog must stay open")
        self.assertEqual(self.desktop_names(), [], "Ctrl+C in the dialog saved something")

        self.bed.key("Escape")
        self.wait_gone(proc, dialog)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(points), since)

    def test_a_drag_whose_mouse_is_taken_away_ends_and_the_next_press_starts_anew(self):
        bed = self.bed
        proc = bed.start_capture()
        window = bed.wait_for_window(proc)
        dropped = [(400, 300), (700, 500), (652, 471)]
        bed.drag(dropped, release=False)
        taker = bed.start_wintool("take-mouse", 2)
        self.assertTrue(taker.wait_output("taken", 60), taker.output())
        bed.release()
        self.assertEqual(taker.wait(60), 0, taker.output())

        # Back over the picture with the button up: the loupe follows the
        # pointer, and no outline of the dropped drag does.
        bed.focus(window)
        pointer = (900, 250)
        bed.move(*pointer)
        self.assert_screen_becomes(aids.idle_screen(bed.picture, pointer),
                                   "the pointer over the picture after the mouse was taken")

        second = [(200, 150), (500, 400), (431, 377)]
        bed.drag(second)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(second), since)

    def test_an_always_on_top_window_does_not_cover_the_frozen_picture(self):
        bed = self.bed
        area = (500, 300, 120, 90)
        blinker = bed.start_wintool("topmost-window", *area, 30)
        self.assertTrue(blinker.wait_output("shown", 60), blinker.output())
        self.addCleanup(blinker.kill)
        proc = bed.start_capture()
        window = bed.wait_for_window(proc)
        # Painted once the whole screen's outline, offered before any drag, shows.
        self.wait_for(lambda: bed.screenshot().pixel(0, 0) == aids.GREEN,
                      "the capture window did not paint")
        # The window turns red and blue every 300 ms: the frozen picture holds
        # one of the two, and nothing may show the other over it.
        first = bed.screenshot().crop(*area)
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            shot = bed.screenshot().crop(*area)
            self.assertIsNone(first.differences(shot),
                              "the always-on-top window shows through the capture window")
            time.sleep(0.1)
        self.press_key(window, "Escape")
        self.assertEqual(bed.wait_exit(proc), 0)

    # -- another program's window over the frozen picture


class AboveOtherPrograms(SaveCase):
    """Another program's window over the frozen picture, shown before or
    after the start; on a bed of its own, so that the cases before leave
    the window manager as it was."""

    SIZE = (1366, 768)

    wait_for = CaptureInFront.wait_for

    def start_painted(self):
        """Starts the program with the pointer away from AREA and waits until
        it painted. Returns the process and its window."""
        bed = self.bed
        bed.move(*AWAY)
        proc = bed.start_capture()
        window = bed.wait_for_window(proc)
        self.wait_for(lambda: bed.screenshot().pixel(0, 0) == aids.GREEN,
                      "the capture window did not paint")
        return proc, window

    def show_other(self, command, *more):
        """Shows wintool's window of `command` over AREA; it turns red and
        blue by turns every 300 ms."""
        other = self.bed.start_wintool(command, *AREA, 60, *more)
        self.addCleanup(other.kill)
        self.assertTrue(other.wait_output("shown", 60), other.output())
        self.bed.wait_for_window(other)  # on the screen, framed or not
        return other

    def assert_covered(self, frozen):
        """AREA shows the frozen picture there within a few seconds and goes
        on showing it: neither colour of the other window shows through."""
        expected = frozen.crop(*AREA)
        self.wait_for(lambda: self.bed.screenshot().crop(*AREA) == expected,
                      "the other window is not covered by the frozen picture", timeout=5)
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            diff = expected.differences(self.bed.screenshot().crop(*AREA))
            self.assertIsNone(diff, "the other window shows through the frozen picture")
            time.sleep(0.1)

    def assert_a_drag_over_it_selects(self, proc, window, frozen):
        self.bed.drag(OVER_IT)
        self.wait_for_bar(OVER_IT[-1])
        since = time.time()
        self.press_key(window, "Return")
        rect = rectangle(OVER_IT)
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        names = self.desktop_names()
        self.assertEqual(len(names), 1, f"the desktop folder holds {names}")
        saved = bedlib.Picture.from_bmp((self.desktop / names[0]).read_bytes())
        self.assertIsNone(frozen.crop(*rect).differences(saved),
                          f"the file is not the frozen picture's {rect} (saved after {since})")

    def test_an_always_on_top_window_appearing_after_the_start_goes_below_the_capture_window(self):
        # In the system's stacking order, which is all that Windows shows.
        # Under X the window manager stacks the two by rules of its own
        # (fluxbox keeps the window with the focus on top), so the screen is
        # not looked at here.
        proc, window = self.start_painted()
        other = self.show_other("topmost-window", "front")
        # It raises itself on its way to the front (under Wine also once the
        # window manager gave it the focus); the capture window goes back
        # above it each time and stays there.
        deadline = time.monotonic() + 15
        seen, since = other.output(), time.monotonic()
        while not (seen.split()[-1] == "covered" and time.monotonic() - since >= 1.5):
            if time.monotonic() > deadline:
                self.fail(f"the capture window did not stay above it: {seen!r}")
            time.sleep(0.1)
            if other.output() != seen:
                seen, since = other.output(), time.monotonic()
        self.press_key(window, "Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)

    @UNMANAGED_POPUPS_LIE_ABOVE
    def test_a_popup_without_a_frame_shown_after_the_start_is_covered_and_a_drag_over_it_selects(self):
        proc, window = self.start_painted()
        self.show_other("popup-window")
        self.assert_covered(self.bed.picture)
        self.assert_a_drag_over_it_selects(proc, window, self.bed.picture)

    @UNMANAGED_POPUPS_LIE_ABOVE
    def test_a_popup_without_a_frame_present_at_the_start_is_covered_and_a_drag_over_it_selects(self):
        self.show_other("popup-window")
        started = self.bed.screenshot().pixel(AREA[0] + 10, AREA[1] + 10)
        proc, window = self.start_painted()
        # The frozen picture holds the popup in one of its two colours: the
        # one it showed at the start, found where the pointer is not.
        snapped = self.bed.screenshot().pixel(AREA[0] + 10, AREA[1] + 10)
        self.assertIn(started, ((255, 0, 0), (0, 0, 255)))
        pixels = [(x, y) for x in range(AREA[0], AREA[0] + AREA[2])
                  for y in range(AREA[1], AREA[1] + AREA[3])]
        frozen = with_pixels(self.bed.picture, pixels, snapped)
        self.assert_covered(frozen)
        self.assert_a_drag_over_it_selects(proc, window, frozen)


if __name__ == "__main__":
    unittest.main()
