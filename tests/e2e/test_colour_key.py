"""The colour key: while the loupe shows, C copies the colour of the pixel
under the pointer as "#RRGGBB" (Shift+C as "R, G, B"), the notice reports it
and the program ends; with the loupe hidden the key does nothing; a clipboard
held by another program makes the copy fail honestly."""

import time
import unittest

from test_clipboard import ClipboardBed, EARLIER_TEXT


class ColourKey(ClipboardBed):
    SIZE = (1366, 768)

    def colour_of(self, x, y):
        return self.bed.picture.pixel(x, y)

    def press_colour_key(self, window, keysym, at):
        self.bed.move(*at)
        time.sleep(0.3)
        self.bed.focus(window)
        self.bed.xdotool("key", keysym)

    def test_c_and_shift_c_copy_the_colour_under_the_pointer(self):
        for what, keysym, at, text in [
                ("hex", "c", (411, 237), lambda r, g, b: f"#{r:02X}{g:02X}{b:02X}"),
                ("numbers", "shift+c", (1000, 600), lambda r, g, b: f"{r}, {g}, {b}"),
        ]:
            with self.subTest(what):
                self.bed.reset()
                proc = self.bed.start_capture()
                window = self.bed.wait_for_window(proc)
                self.press_colour_key(window, keysym, at)
                self.finish(proc, 0)
                self.assertEqual(self.clipboard_text(), text(*self.colour_of(*at)))

    def test_with_the_loupe_hidden_c_does_nothing(self):
        proc = self.bed.start_capture()
        window = self.bed.wait_for_window(proc)
        self.bed.move(500, 300)
        self.bed.focus(window)
        self.bed.key("Tab")
        self.bed.key("c")
        time.sleep(1)
        self.assertTrue(proc.running(), "C with the loupe hidden ended the program")
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)

    def test_a_clipboard_held_by_another_program_fails_the_copy(self):
        bed = self.bed
        self.assertEqual(bed.wintool("set-clipboard-text", EARLIER_TEXT)[0], 0)
        proc = bed.start_capture()
        window = bed.wait_for_window(proc)
        holder = bed.start_wintool("hold-clipboard", 4000)
        deadline = time.monotonic() + 60
        while "open" not in holder.output():
            self.assertTrue(holder.running() and time.monotonic() < deadline, holder.output())
            time.sleep(0.02)
        self.press_colour_key(window, "c", (600, 400))
        self.finish(proc, 1)
        self.assertEqual(bed.wait_exit(holder, 60), 0, holder.output())
        self.assertEqual(self.clipboard_text(), EARLIER_TEXT, "a failed copy changed the clipboard")


if __name__ == "__main__":
    unittest.main()
