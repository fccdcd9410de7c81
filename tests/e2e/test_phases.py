"""Inputs that meet in the middle of something else: Back or Ctrl+C while
typing, Ctrl+A during a drag, a double-click with a tool, a press right after
a dialog, the mouse taken away during a mark's or a handle's drag, a press on
a handle over a mark, a colour chosen while typing, and what Back offers.
Each is checked by what the user sees or gets: the screen, the file, the
clipboard and the exit code."""

import time
import unittest

import aids
from test_clipboard import ClipboardBed
from test_marks import SWATCHES, Marks, MarksBed, solid, swatch_button, width_button
from test_save import BACK, SaveCase, rectangle


class PhasesAndInputs(MarksBed, SaveCase):
    SIZE = (1366, 768)

    selected = Marks.selected
    saved_picture = Marks.saved_picture
    clipboard_text = ClipboardBed.clipboard_text

    def wait_for(self, condition, what, timeout=20):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                self.fail(f"{what} within {timeout} s")
            time.sleep(0.1)

    def open_field(self, window, at, text):
        self.choose(window, "text")
        self.bed.click(*at)
        time.sleep(0.5)
        self.bed.type_text(text)
        time.sleep(0.3)

    def take_the_mouse(self):
        taker = self.bed.start_wintool("take-mouse", 2)
        self.assertTrue(taker.wait_output("taken", 60), taker.output())
        self.bed.release()
        self.assertEqual(taker.wait(60), 0, taker.output())

    def test_back_while_typing_closes_the_field_and_esc_then_quits(self):
        proc, window = self.selected()
        self.open_field(window, (350, 300), "typed")
        self.click_button(self.DRAG[-1], BACK)
        time.sleep(0.5)
        field_area = (330, 280, 200, 60)
        self.assertIsNone(self.bed.picture.crop(*field_area).differences(
            self.bed.screenshot().crop(*field_area)), "the text field is still on the screen")
        self.press_key(window, "Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0, "Esc after Back did not end the program")
        self.assertEqual(self.desktop_names(), [])

    def test_ctrl_a_during_a_drag_waits_and_the_marks_stay(self):
        red = SWATCHES["red"]
        proc, window = self.selected()
        self.choose(window, "rectangle")
        self.draw([(400, 300), (450, 330), (500, 360)])
        self.bed.move(560, 300)
        self.bed.press()
        self.bed.move(590, 320)
        # Not the bed's key(): its --clearmodifiers lets the button go around the key.
        self.bed.xdotool("key", "ctrl+a")
        self.bed.move(620, 360)
        self.bed.release()
        picture = self.saved_picture(proc, window)
        self.assertEqual((picture.width, picture.height), self.selection()[2:],
                         "Ctrl+A during the drag changed the selection")
        self.assert_marks(picture, [
            ("first rectangle", (400, 300, 100, 60), [(401, 330, solid(red))]),
            ("second rectangle", (560, 300, 60, 60), [(561, 330, solid(red))]),
        ], self.selection()[:2])

    def test_a_double_click_with_the_step_tool_is_two_steps(self):
        proc, window = self.selected()
        self.choose(window, "step")
        self.bed.double_click(450, 350)
        time.sleep(0.5)
        self.press_key(window, "ctrl+z")
        self.press_key(window, "ctrl+z")
        time.sleep(0.3)
        picture = self.saved_picture(proc, window)
        self.assert_marks(picture, [], self.selection()[:2])

    def test_a_press_right_after_a_cancelled_save_as_starts_a_drag(self):
        proc, window = self.selected()
        self.open_field(window, (350, 300), "")
        dialog = self.open_save_as(proc, window, self.DRAG[-1])
        # The pointer goes to the press point while the dialog is up, so that
        # the press after it comes with no move of its own.
        new = [(100, 100), (180, 140), (250, 180)]
        self.bed.move(*new[0])
        self.bed.focus(dialog)
        self.bed.key("Escape")
        self.wait_gone(proc, dialog)
        time.sleep(0.3)
        self.bed.press()
        for point in new[1:]:
            self.bed.move(*point)
        self.bed.release()
        self.wait_for_bar(new[-1])
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(new), since)

    def test_the_mouse_taken_away_ends_a_mark_or_a_handle_drag_as_a_right_click(self):
        left, top, w, h = self.selection()
        for what, tool, drag in [
                ("a rectangle being drawn is dropped", "rectangle", [(400, 300), (450, 330), (500, 360)]),
                ("a corner dragged goes back", None, [(left + w, top + h), (left + w + 30, top + h + 30),
                                                      (left + w + 50, top + h + 50)])]:
            with self.subTest(what):
                self.fresh()
                proc, window = self.selected()
                if tool:
                    self.choose(window, tool)
                self.bed.drag(drag, release=False)
                self.take_the_mouse()
                self.bed.focus(window)
                picture = self.saved_picture(proc, window)
                self.assertEqual((picture.width, picture.height), (w, h))
                self.assert_marks(picture, [], (left, top))

    def test_a_press_on_a_handle_over_a_step_resizes_and_keeps_the_step(self):
        left, top, w, h = self.selection()
        corner = (left + w, top + h)
        proc, window = self.selected()
        self.choose(window, "step")
        step_at = (corner[0] - 3, corner[1] - 3)
        self.bed.click(*step_at)
        self.choose(window, "step")  # put down: a press now grips or moves
        self.draw([corner, (corner[0] + 30, corner[1] + 20), (corner[0] + 60, corner[1] + 40)])
        picture = self.saved_picture(proc, window)
        self.assertEqual((picture.width, picture.height), (w + 60, h + 40),
                         "the corner handle did not resize the selection")
        step_box = (step_at[0] - 20, step_at[1] - 20, 40, 40)
        self.assert_marks(picture, [("step", step_box, [(step_at[0], step_at[1] - 10, lambda got, under: got != under)])],
                          (left, top))

    def test_ctrl_c_in_the_text_field_copies_its_text_and_the_capture_goes_on(self):
        red = SWATCHES["red"]
        proc, window = self.selected()
        self.open_field(window, (350, 300), "copy me")
        self.bed.key("shift+Home")
        self.bed.key("ctrl+c")
        self.wait_for(lambda: self.clipboard_text() == "copy me",
                      f"Ctrl+C in the field did not copy its text (the clipboard holds "
                      f"{self.clipboard_text()!r})")
        self.assertTrue(proc.running(), "Ctrl+C in the field ended the capture")
        self.bed.key("End")
        self.bed.key("ctrl+Return")
        time.sleep(0.3)
        picture = self.saved_picture(proc, window)
        ox, oy = self.selection()[:2]
        inked = [(x, y) for x in range(340, 460) for y in range(290, 330)
                 if picture.pixel(x - ox, y - oy) == red]
        self.assertGreater(len(inked), 20, "the text is not in the saved picture")

    def test_a_colour_and_a_width_chosen_while_typing_are_the_marks(self):
        blue = SWATCHES["blue"]
        proc, window = self.selected()
        self.open_field(window, (350, 300), "Ab")
        self.click_in_tool_bar(swatch_button("blue"))
        self.click_in_tool_bar(width_button("thick"))
        time.sleep(0.5)
        area = (340, 280, 200, 80)
        shown = self.bed.screenshot().crop(*area)
        shown_ink = {(x, y) for x in range(shown.width) for y in range(shown.height)
                     if shown.pixel(x, y) == blue}
        self.assertGreater(len(shown_ink), 20, "the open field does not show its text in blue")
        self.press_key(window, "ctrl+Return")
        time.sleep(0.3)
        picture = self.saved_picture(proc, window)
        ox, oy = self.selection()[:2]
        saved = picture.crop(area[0] - ox, area[1] - oy, area[2], area[3])
        saved_ink = {(x, y) for x in range(saved.width) for y in range(saved.height)
                     if saved.pixel(x, y) == blue}
        self.assertEqual(saved_ink, shown_ink, "the mark's text is not what the field showed")

    def test_a_field_opened_next_to_the_bars_lies_above_them(self):
        red = SWATCHES["red"]
        proc, window = self.selected()
        # The tool bar lies just below the selection's bottom edge (y 500),
        # left of the action bar: a line typed near that edge reaches over it.
        over_the_bar = (400, 506, 80, 20)
        self.choose(window, "text")
        time.sleep(0.3)
        before = self.bed.screenshot().crop(*over_the_bar)
        self.bed.click(400, 496)
        time.sleep(0.5)
        self.bed.type_text("HHHHHH")
        time.sleep(0.5)
        shown = self.bed.screenshot().crop(*over_the_bar)

        def reds(picture):
            return sum(picture.pixel(x, y) == red
                       for x in range(picture.width) for y in range(picture.height))

        self.assertGreater(reds(shown), reds(before) + 20,
                           "what is typed next to the tool bar is hidden under it")
        self.press_key(window, "Escape")  # the field's: drops the text
        time.sleep(0.5)
        self.press_key(window, "Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)

    def test_after_back_the_window_under_the_pointer_is_offered_at_once(self):
        proc, window = self.selected()
        self.click_button(self.DRAG[-1], BACK)
        bar = self.bar_place(self.DRAG[-1])
        pointer = (bar[0] + BACK[0], bar[1] + BACK[1])
        self.assert_screen_becomes(aids.idle_screen(self.bed.picture, pointer),
                                   "after Back with no move")
        self.press_key(window, "Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
