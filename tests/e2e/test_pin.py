"""Pins: F3 or the pin button keeps the selection, marks included, on the
screen at its place in a framed window above the others; a drag moves it,
the wheel zooms it around the pointer, Ctrl with the wheel fades it; Ctrl+C,
Ctrl+S and its menu copy, save and close it; Esc and a double-click close it
and end the program; a failed copy is told beside it and ends the program
with 1; a new capture can start, and pin, while a pin is shown."""

import time
import unittest

import bed as bedlib
from test_clipboard import ClipboardBed
from test_marks import MarksBed
from test_save import SaveCase, near_red, rectangle

FRAME = (0, 120, 215)
# The pin button's centre in the tool bar, after the widths.
PIN_BUTTON = (364, 13)


def framed(picture):
    """`picture` inside a one-pixel frame of the pin's colour."""
    out = bedlib.Picture(picture.width + 2, picture.height + 2,
                         bytes(FRAME) * ((picture.width + 2) * (picture.height + 2)))
    rgb = bytearray(out.rgb)
    row = picture.width * 3
    for y in range(picture.height):
        i = ((y + 1) * out.width + 1) * 3
        rgb[i:i + row] = picture.rgb[y * row:(y + 1) * row]
    return bedlib.Picture(out.width, out.height, bytes(rgb))


def scaled(picture, width, height):
    """`picture` at width x height, each shown pixel the one under its centre."""
    rgb = bytearray()
    for y in range(height):
        sy = (2 * y + 1) * picture.height // (2 * height)
        for x in range(width):
            sx = (2 * x + 1) * picture.width // (2 * width)
            rgb += bytes(picture.pixel(sx, sy))
    return bedlib.Picture(width, height, bytes(rgb))


class PinCase(MarksBed, SaveCase, ClipboardBed):
    SIZE = (1024, 768)
    # The selection (200, 60, 160, 90), partly under the plain window wintool shows.
    DRAG = [(200, 60), (320, 120), (360, 150)]

    # -- driving

    def pin(self, points=None, by_key=True, proc=None, window=None):
        """Selects (unless given a capture) and pins; returns the process and the pin window."""
        points = points or self.DRAG
        if proc is None:
            proc, window = self.select(points)
        self.wait_for_bar(points[-1])
        if by_key:
            self.press_key(window, "F3")
        else:
            x, y = self.tools_at(points)
            self.bed.click(x + PIN_BUTTON[0], y + PIN_BUTTON[1])
        self.wait_gone(proc, window)
        left, top, w, h = rectangle(points)
        pin = self.wait_for_geometry(proc, (left - 1, top - 1, w + 2, h + 2))
        return proc, pin

    def pin_window(self, proc):
        shown = [w for w in self.bed.mapped_windows(proc) if w.width != 800 or w.height != 32]
        self.assertEqual(len(shown), 1, f"the pin's process shows {shown}")
        return shown[0]

    def wait_for_geometry(self, proc, geometry, timeout=15):
        deadline = time.monotonic() + timeout
        while True:
            shown = [w for w in self.bed.mapped_windows(proc) if w.geometry == geometry]
            if shown:
                return shown[0]
            if time.monotonic() > deadline:
                self.fail(f"no pin at {geometry}; {proc.name} shows "
                          f"{[w.geometry for w in self.bed.mapped_windows(proc)]}")
            time.sleep(0.1)

    def wheel(self, at, notches, ctrl=False):
        self.bed.move(*at)
        button = 4 if notches > 0 else 5
        if ctrl:
            self.bed.xdotool("keydown", "ctrl")
        for _ in range(abs(notches)):
            self.bed.xdotool("click", button)
        if ctrl:
            self.bed.xdotool("keyup", "ctrl")

    def menu(self, pin, item):
        """Right-clicks the pin and chooses its menu's item (0 Copy, 1 Save as, 2 Close)."""
        self.bed.click(pin.x + 10, pin.y + 10, button=3)
        time.sleep(0.5)
        for _ in range(item + 1):
            self.bed.key("Down")
        self.bed.key("Return")

    def clear_clipboard(self):
        """Text in place of any earlier bitmap: a copy has to put its own there."""
        self.assertEqual(self.bed.wintool("set-clipboard-text", "before")[0], 0)

    def copied_by_pin(self, timeout=15):
        """The clipboard's bitmap, once there is one."""
        deadline = time.monotonic() + timeout
        while True:
            picture, info = self.clipboard_picture()
            if picture is not None:
                return picture
            self.assertLess(time.monotonic(), deadline, f"no bitmap on the clipboard: {info}")
            time.sleep(0.3)

    def wait_open(self, holder):
        deadline = time.monotonic() + 60
        while "open" not in holder.output():
            self.assertTrue(holder.running() and time.monotonic() < deadline,
                            f"the holder did not open the clipboard: {holder.output()!r}")
            time.sleep(0.005)

    def assert_shown(self, expected, at, what, timeout=15):
        deadline = time.monotonic() + timeout
        while True:
            shown = self.bed.screenshot().crop(*at, expected.width, expected.height)
            diff = expected.differences(shown)
            if diff is None:
                return
            if time.monotonic() > deadline:
                got = self.bed.save_png(shown, f"{self.id()}-{what}".replace(" ", "-"))
                self.fail(f"{what}: {diff}; shown in {got}")
            time.sleep(0.2)

    def assert_pinned_picture(self, pin, picture):
        self.assert_shown(framed(picture), (pin.x, pin.y), "the pin")

    # -- the cases

    def test_f3_and_the_pin_button_pin_the_selection_above_a_window_shown_later(self):
        left, top, w, h = self.selection()
        for by_key in (True, False):
            with self.subTest("F3" if by_key else "the pin button"):
                self.fresh()
                proc, pin = self.pin(by_key=by_key)
                # A plain window opened afterwards over the pin's place lies under it.
                other = self.bed.start_wintool("text-window", "under the pin", 30)
                self.assertTrue(other.wait_output("shown", 30), other.output())
                time.sleep(1)
                self.assert_pinned_picture(pin, self.bed.picture.crop(left, top, w, h))
                self.assertTrue(proc.running(), "the program ended with the capture window")
                code, out = self.bed.wintool("try-hotkey")
                self.assertEqual((code, out.strip()), (0, "free"), "Ctrl+C is still held")
                self.bed.focus(pin)
                self.bed.key("Escape")
                self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after Esc on the pin")
                self.assertEqual(self.desktop_names(), [], "a pin writes nothing by itself")

    def test_a_drag_moves_the_pin_and_the_wheel_zooms_it_around_the_pointer(self):
        left, top, w, h = self.selection()
        proc, pin = self.pin()
        self.bed.drag([(left + 10, top + 10), (left + 40, top + 30), (left + 60, top + 50)])
        left, top = left + 50, top + 40
        pin = self.wait_for_geometry(proc, (left - 1, top - 1, w + 2, h + 2))
        picture = self.bed.picture.crop(*self.selection())
        self.assert_pinned_picture(pin, picture)
        # Ten notches away: 200 %, the point under the pointer (40, 30 in) stays there.
        pointer = (left + 40, top + 30)
        self.wheel(pointer, 10)
        left, top, w, h = pointer[0] - 80, pointer[1] - 60, 320, 180
        pin = self.wait_for_geometry(proc, (left - 1, top - 1, w + 2, h + 2))
        self.assert_shown(framed(scaled(picture, w, h)), (pin.x, pin.y), "the pin at 200 %")
        # What it copies is the picture at its own size, whatever the zoom.
        self.clear_clipboard()
        self.bed.focus(pin)
        self.bed.xdotool("key", "ctrl+c")
        self.assert_picture(picture, self.copied_by_pin(), "copied at 200 %")
        # Two back: 180 %, 72 and 54 from the pointer (80 * 0.9, 60 * 0.9).
        self.wheel(pointer, -2)
        left, top, w, h = pointer[0] - 72, pointer[1] - 54, 288, 162
        pin = self.wait_for_geometry(proc, (left - 1, top - 1, w + 2, h + 2))
        self.assert_shown(framed(scaled(picture, w, h)), (pin.x, pin.y), "the pin at 180 %")
        # Far below its least: 10 %, 16 x 9, still under the pointer.
        self.wheel(pointer, -30)
        deadline = time.monotonic() + 15
        while (pin := self.pin_window(proc)).width != 18:
            self.assertLess(time.monotonic(), deadline, pin.geometry)
            time.sleep(0.1)
        self.assertEqual(pin.height, 11)
        self.assertTrue(pin.x <= pointer[0] < pin.x + 18 and pin.y <= pointer[1] < pin.y + 11,
                        f"the pointer {pointer} left the pin at {pin.geometry}")
        self.bed.double_click(pin.x + 5, pin.y + 5)
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a double-click on the pin")

    def test_ctrl_and_the_wheel_set_the_pins_opacity(self):
        proc, pin = self.pin()
        centre = (pin.x + pin.width // 2, pin.y + pin.height // 2)
        for notches, percent in ((-3, 70), (-20, 10), (1, 20), (30, 100)):
            with self.subTest(percent=percent):
                self.wheel(centre, notches, ctrl=True)
                alpha = round(255 * percent / 100 + 0.001)
                deadline = time.monotonic() + 10
                while True:
                    shown = self.pin_window(proc).opacity
                    if shown in (alpha * 0x01010101, -1 if alpha == 255 else None):
                        break
                    if time.monotonic() > deadline:
                        self.fail(f"opacity {shown:#x} at {percent} %, not {alpha * 0x01010101:#x}")
                    time.sleep(0.1)
                self.assertEqual(self.pin_window(proc).geometry, pin.geometry,
                                 "Ctrl+wheel zoomed the pin")
        self.bed.focus(pin)
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)

    def test_ctrl_c_ctrl_s_and_the_menu_copy_save_and_close(self):
        expected = self.bed.picture.crop(*self.selection())
        for how in ("keys", "menu"):
            with self.subTest(how):
                self.fresh()
                self.clear_clipboard()
                proc, pin = self.pin()
                self.bed.focus(pin)
                if how == "keys":
                    self.bed.xdotool("key", "ctrl+c")
                else:
                    self.menu(pin, 0)
                self.assert_picture(expected, self.copied_by_pin(), f"copied by {how}")
                known = {w.id for w in self.bed.mapped_windows(proc)}
                if how == "keys":
                    self.bed.focus(pin)
                    self.bed.xdotool("key", "ctrl+s")
                else:
                    self.menu(pin, 1)
                dialog = self.bed.wait_for_new_window(proc, known)
                self.enter_file_name(dialog, f"pinned-{how}.bmp")
                deadline = time.monotonic() + 15
                while self.desktop_names() != [f"pinned-{how}.bmp"]:
                    self.assertLess(time.monotonic(), deadline, self.desktop_names())
                    time.sleep(0.2)
                time.sleep(0.5)
                self.assert_picture_file(self.desktop / f"pinned-{how}.bmp", self.selection())
                self.assertTrue(proc.running(), "the pin closed after a save")
                if how == "keys":
                    self.bed.focus(pin)
                    self.bed.key("Escape")
                else:
                    self.menu(pin, 2)
                self.assertEqual(self.bed.wait_exit(proc), 0, f"exit code after {how}")

    def test_a_failed_copy_is_told_beside_the_pin_and_ends_the_program_with_1(self):
        proc, pin = self.pin()
        holder = self.bed.start_wintool("hold-clipboard", 4000)
        self.wait_open(holder)
        self.bed.focus(pin)
        self.bed.xdotool("key", "ctrl+c")
        # Below the pin, left edges in line.
        notice = self.wait_for_geometry(proc, (pin.x, pin.y + pin.height + 4, 800, 32))
        shown = self.bed.screenshot().crop(*notice.geometry)
        self.assertTrue(any(near_red(shown.pixel(x, y)) for y in range(32) for x in range(800)),
                        "the notice shows no red text")
        # The keys stay with the pin: Esc closes the pin, not the notice.
        self.assertTrue(proc.running(), "the pin closed after a failed copy")
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(holder, 60), 0, holder.output())
        self.assertEqual(self.bed.wait_exit(proc), 1, "exit code after a failed copy")

    def test_marks_are_pinned_and_copied_with_the_picture(self):
        left, top, w, h = self.selection()
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        self.choose(window, "rectangle")
        self.draw([(left + 20, top + 20), (left + 60, top + 40), (left + 100, top + 60)])
        # A text still being typed when the pin button is clicked is pinned too.
        self.choose(window, "text")
        self.bed.click(left + 110, top + 20)
        time.sleep(0.5)
        self.bed.type_text("WWW")
        _, pin = self.pin(proc=proc, window=window, by_key=False)
        self.clear_clipboard()
        self.bed.focus(pin)
        self.bed.xdotool("key", "ctrl+c")
        copied = self.copied_by_pin()
        self.assertEqual((copied.width, copied.height), (w, h))
        # The rectangle's left edge, in red, in the copy; the pin shows the copy.
        self.assertTrue(near_red(copied.pixel(20, 40)), copied.pixel(20, 40))
        plain = self.bed.picture.crop(left, top, w, h)
        self.assertTrue(any(copied.pixel(x, y) != plain.pixel(x, y)
                            for y in range(20, 50) for x in range(112, min(w, 150))),
                        "the typed text is not in the pinned picture")
        self.assert_pinned_picture(pin, copied)
        self.bed.focus(pin)
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)

    def test_a_second_capture_while_a_pin_is_shown_takes_it_in_and_pins_beside_it(self):
        first, first_pin = self.pin()
        left, top, w, h = self.selection()
        # The second selection holds the whole first pin, frame and all.
        drag = [(left - 20, top - 20), (left + w + 10, top + h + 10), (left + w + 30, top + h + 30)]
        proc, window = self.select(drag)
        second, second_pin = self.pin(drag, by_key=False, proc=proc, window=window)
        seen = framed(self.bed.picture.crop(left, top, w, h))
        second_left, second_top = rectangle(drag)[:2]
        # The second pin lies over the first: its picture shows the first pin inside it.
        self.assert_shown(seen, (second_pin.x + 1 + (left - 1 - second_left),
                                 second_pin.y + 1 + (top - 1 - second_top)), "the first pin in the second")
        self.bed.drag([(second_pin.x + 5, second_pin.y + 5), (second_pin.x + 200, second_pin.y + 300),
                       (second_pin.x + 405, second_pin.y + 305)])
        self.assertTrue(first.running() and second.running())
        for proc, pin in ((second, second_pin), (first, first_pin)):
            pin = self.pin_window(proc)
            self.bed.focus(pin)
            self.bed.key("Escape")
            self.assertEqual(self.bed.wait_exit(proc), 0)


if __name__ == "__main__":
    unittest.main()
