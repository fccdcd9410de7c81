"""The text tool's field on the real program: a pasted tab keeps its place in
the saved picture, at the tab stop where the field showed it, and a long
line stays in sight while it is typed, wrapped at the screen's right edge.
The frozen screen is white, the ground the field shows its text on, so what
the field shows and what the saved mark paints can be compared pixel for
pixel."""

import time

import bed as bedlib
from test_marks import MarksBed
from test_save import SaveCase

RED = (255, 0, 0)  # the first swatch, chosen at the start
WHITE = (255, 255, 255)


def ink_columns(picture, left, top, width, height):
    """The columns of the area holding a pixel that is not white, relative to `left`."""
    return sorted({x - left for x in range(left, left + width) for y in range(top, top + height)
                   if picture.pixel(x, y) != WHITE})


def ink_rows(picture, left, top, width, height):
    return sorted({y - top for x in range(left, left + width) for y in range(top, top + height)
                   if picture.pixel(x, y) != WHITE})


class TextField(MarksBed, SaveCase):
    SIZE = (1366, 768)

    @classmethod
    def setUpClass(cls):
        width, height = cls.SIZE
        white = bedlib.Picture(width, height, bytes([255]) * (width * height * 3))
        cls.bed = bedlib.Bed(width, height, picture=white).__enter__()
        cls.desktop = cls.bed.desktop_dir()

    def selected(self, drag):
        self.DRAG = drag
        proc, window = self.select(drag)
        self.wait_for_bar(drag[-1])
        self.choose(window, "text")
        return proc, window

    def field_at(self, at):
        self.bed.click(*at)
        time.sleep(0.5)

    def saved_picture(self, proc, window):
        self.bed.xdotool("key", "ctrl+Return")  # the text ends and becomes a mark
        time.sleep(0.5)
        self.press_key(window, "Return")
        self.assertEqual(self.bed.wait_exit(proc), 0)
        names = self.desktop_names()
        self.assertEqual(len(names), 1, f"the desktop folder holds {names}")
        return bedlib.Picture.from_bmp((self.desktop / names[0]).read_bytes())

    def assert_same_text(self, saved, origin, shown, area, caret_pixels=0):
        """The area (screen pixels) of the saved picture, taken at `origin`,
        shows the glyphs where the screenshot showed them: the same pixels
        wholly in the text's colour, the same wholly white, the caret apart.
        (The field's anti-aliased edges need not have the mark's levels.)"""
        left, top, width, height = area
        ox, oy = origin

        def kind(pixel):
            return "ink" if pixel == RED else "ground" if pixel == WHITE else "edge"

        differing = [(x, y) for x in range(left, left + width) for y in range(top, top + height)
                     if kind(saved.pixel(x - ox, y - oy)) != kind(shown.pixel(x, y))]
        if len(differing) > caret_pixels:
            name = self.id().split(".")[-1]
            self.bed.save_png(saved.crop(left - ox, top - oy, width, height), name + "-saved")
            self.bed.save_png(shown.crop(left, top, width, height), name + "-shown")
        self.assertLessEqual(len(differing), caret_pixels,
                             f"the mark's glyphs lie elsewhere than the field's at {differing[:8]}")

    def test_a_pasted_tab_is_in_the_saved_text_at_the_tab_stop_the_field_showed(self):
        code, out = self.bed.wintool("set-clipboard-text", "col1\tcol2")
        self.assertEqual(code, 0, out)
        drag = [(200, 150), (500, 300), (700, 450)]
        proc, window = self.selected(drag)
        at = (300, 250)
        self.field_at(at)
        self.bed.xdotool("key", "ctrl+v")
        time.sleep(0.5)
        area = (at[0], at[1], 300, 40)
        shown = self.bed.screenshot()
        saved = self.saved_picture(proc, window)
        origin = self.selection()[:2]

        columns = ink_columns(saved, at[0] - origin[0], at[1] - origin[1], 300, 40)
        self.assertTrue(columns, "the pasted text is not in the picture")
        gaps = [(b - a, a) for a, b in zip(columns, columns[1:])]
        widest, before = max(gaps)
        # A space is a few pixels; the tab reaches a stop several characters on.
        self.assertGreater(widest, 24, f"no room for a tab between the columns; gaps {gaps}")
        self.assertGreater(before, 20, "the wide gap is not after col1")
        # Where the field showed col2, the saved picture has it: the field's
        # caret stands after col2, a line of at most a text's height.
        self.assert_same_text(saved, origin, shown, area, caret_pixels=40)

    def test_a_long_line_stays_in_sight_while_it_is_typed_and_wraps_at_the_screens_edge(self):
        drag = [(900, 150), (1200, 400), (1365, 600)]
        proc, window = self.selected(drag)
        at = (1000, 220)
        self.field_at(at)
        words = "the quick brown fox jumps over the lazy dog and keeps on running".split()
        self.bed.type_text(" ".join(words[:2]))
        time.sleep(0.5)
        start = self.bed.screenshot()
        begun = ink_columns(start, at[0], at[1], 200, 30)
        self.assertTrue(begun, "the field shows nothing typed")
        first_words = (at[0], at[1], begun[-1] - 2, 30)  # short of the caret after them
        shots = []
        for n in range(2, len(words)):
            self.bed.type_text(" " + words[n])
            time.sleep(0.2)
            shots.append(self.bed.screenshot())
            # The line's start stays where it was typed, whatever follows it.
            self.assert_same_text(start, (0, 0), shots[-1], first_words)
        last = shots[-1]
        self.bed.save_png(last, "long-line-while-typing")
        # Clear of the selection's outline along the screen's right edge.
        room = self.bed.width - 5 - at[0]
        right = ink_columns(last, at[0], at[1], room, 30)
        self.assertGreater(right[-1], room * 2 // 3, "the first line did not grow to the edge")
        below = ink_rows(last, at[0], at[1] + 30, room, 110)
        self.assertTrue(below, "no wrapped line below the first")

        # All of it in the saved picture as the field showed it.
        saved = self.saved_picture(proc, window)
        origin = self.selection()[:2]
        text_area = (at[0], at[1], room, 140)
        self.assert_same_text(saved, origin, last, text_area, caret_pixels=40)
