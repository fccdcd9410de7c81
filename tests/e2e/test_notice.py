"""The notice bar's text is legible: every character of the saved path is
drawn with a glyph of its own, none as the empty box a font draws for a
character it lacks."""

import time
import unittest

import test_save

LEAD = "     图片储存路径："


def inked(pixel):
    """Red text, its pale anti-aliased edges included: the bar behind it is
    grey and blue, never redder than it is green or blue."""
    r, g, b = pixel
    return r - max(g, b) >= 30


def ink_mask(picture):
    """Rows of booleans: where the picture holds the notice's text."""
    return [[inked(picture.pixel(x, y)) for x in range(picture.width)]
            for y in range(picture.height)]


def glyphs(mask):
    """The text cut at every column without ink, left to right: one
    (left, rows) per glyph, `rows` holding the glyph's columns on every row
    of the bar, so that where a shape sits above the baseline counts too."""
    width = len(mask[0])
    columns = [any(row[x] for row in mask) for x in range(width)]
    found, x = [], 0
    while x < width:
        if not columns[x]:
            x += 1
            continue
        start = x
        while x < width and columns[x]:
            x += 1
        found.append((start, tuple(tuple(row[start:x]) for row in mask)))
    return found


def is_box(rows, wall=2):
    """A hollow rectangle: ink on all four sides of the glyph's bounds, in
    walls up to `wall` pixels thick, along their whole length, and none
    inside. Curved letters leave the corners empty; closed ones (日, 图)
    hold strokes inside."""
    ys = [y for y, row in enumerate(rows) if any(row)]
    if not ys:
        return False
    top, bottom, width = ys[0], ys[-1], len(rows[0])
    if width < 2 * wall + 2 or bottom - top + 1 < 2 * wall + 2:
        return False  # too small to have an inside
    box = rows[top:bottom + 1]
    sides = all(any(row[:wall]) and any(row[-wall:]) for row in box)
    ends = all(any(row[x] for row in box[:wall]) and any(row[x] for row in box[-wall:])
               for x in range(width))
    inside = any(any(row[wall:-wall]) for row in box[wall:-wall])
    return sides and ends and not inside


def shape_bound(path):
    """The fewest distinct glyph shapes a correct drawing of the notice can
    show: one for each distinct character of the path. Glyphs that touch
    merge into one shape and a character with a gap between its strokes
    splits, but the lead's seven characters, not counted here, leave room for
    that; a font that draws the path's letters and digits as one box falls
    far below."""
    return len(set(path) - {" "})


class NoticeCase(test_save.SaveCase):
    """Saves by Enter and takes the notice bar's picture."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        code, out = cls.bed.wintool("desktop")
        if code != 0:
            raise RuntimeError(f"wintool desktop: {out}")
        cls.windows_desktop = out.strip().rstrip("\\")

    def notice_text(self, points):
        """Saves the selection of `points` by Enter. Returns the shown notice
        bar, taken as soon as its text is drawn, and the saved path."""
        bed = self.bed
        proc, window = self.select(points)
        self.press_key(window, "Return")
        notice = self.wait_for_notice(proc, {window.id})
        # The bar is drawn off-screen and put on the screen whole, so the first
        # picture with text in it shows all of the text. Nothing on the bed
        # composites windows: the fade leaves the pixels as at full opacity.
        deadline = time.monotonic() + 5
        while True:
            shot = bed.screenshot().crop(*notice.geometry)
            if any(any(row) for row in ink_mask(shot)) or time.monotonic() > deadline:
                break
        self.assertEqual(bed.wait_exit(proc), 0, "exit code after a save")
        names = self.desktop_names()
        self.assertEqual(len(names), 1, f"the desktop folder holds {names}")
        return shot, f"{self.windows_desktop}\\{names[0]}"


class NoticeCases:
    """The notice's text at every screen size."""

    def test_every_character_of_the_path_has_a_glyph_of_its_own(self):
        shot, path = self.notice_text([(100, 80), (520, 390), (431, 277)])
        found = glyphs(ink_mask(shot))
        shapes = {rows for _, rows in found}
        boxes = [left for left, rows in found if is_box(rows)]
        if boxes or len(shapes) < shape_bound(path):
            seen = self.bed.save_png(shot, f"{self.id()}-notice")
            self.fail(f"the notice for {LEAD + path!r} shows {len(shapes)} distinct glyph "
                      f"shapes among {len(found)} glyphs (at least {shape_bound(path)} "
                      f"expected) and empty boxes at x = {boxes}; see {seen}")


class Notice1366x768(NoticeCases, NoticeCase):
    SIZE = (1366, 768)


class Notice1023x767(NoticeCases, NoticeCase):
    SIZE = (1023, 767)


if __name__ == "__main__":
    unittest.main()
