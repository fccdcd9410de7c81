"""Marks drawn on the selection: every tool from its key and from its button,
in the chosen colour and width, saved and copied with the picture; marks
chosen, moved and deleted; undo and redo; a right-click that only puts the
tool down; the tool bar always on the screen."""

import time
import unittest

import aids
import bed as bedlib
from test_clipboard import ClipboardBed
from test_save import TOOL_BAR, SaveCase, rectangle, tool_bar_place

# Button centres relative to the tool bar's top-left corner: the tools, the
# swatches and the widths, each in the order of the tool bar.
TOOLS = ("rectangle", "ellipse", "arrow", "pen", "marker", "text", "mosaic", "step")
SWATCHES = {"red": (255, 0, 0), "yellow": (255, 255, 0), "green": (0, 176, 80),
            "blue": (0, 112, 255), "black": (0, 0, 0), "white": (255, 255, 255)}
WIDTHS = ("thin", "medium", "thick")


def tool_button(name):
    return 12 + 20 * TOOLS.index(name), 13


def swatch_button(name):
    return 176 + 20 * list(SWATCHES).index(name), 13


def width_button(name):
    return 300 + 20 * WIDTHS.index(name), 13


def inside(box, margin=0):
    left, top, w, h = box
    return lambda x, y: (left - margin <= x < left + w + margin
                         and top - margin <= y < top + h + margin)


def blend(under, colour, alpha):
    return tuple(round(u * (1 - alpha) + c * alpha) for u, c in zip(under, colour))


class MarksBed:
    """Driving the tool bar over a selection; shared by the save and the copy cases."""

    DRAG = [(300, 200), (600, 400), (700, 500)]  # the selection (300, 200, 400, 300)
    TOOL_BAR = TOOL_BAR

    def selection(self):
        return rectangle(self.DRAG)

    def tools_at(self, drag=None):
        drag = drag or self.DRAG
        screen = (self.bed.width, self.bed.height)
        return tool_bar_place(self.bar_place(drag[-1]), screen,
                              aids.readout_rect(rectangle(drag), screen), self.TOOL_BAR)

    def click_in_tool_bar(self, button):
        x, y = self.tools_at()
        self.bed.click(x + button[0], y + button[1])

    def choose(self, window, tool, by_key=True):
        if by_key:
            self.press_key(window, str(TOOLS.index(tool) + 1))
        else:
            self.click_in_tool_bar(tool_button(tool))

    def draw(self, points):
        self.bed.drag(points)

    def type_into_field(self, at, text):
        self.bed.click(*at)
        time.sleep(0.5)
        self.bed.type_text(text)
        self.bed.xdotool("key", "ctrl+Return")

    # -- the pictures' pixels

    def assert_marks(self, picture, rows, origin):
        """`rows`: (what, box of the mark's pixels on the screen, checks), each
        check (x, y, expected colour) in screen pixels. Outside every box the
        picture equals the frozen screen."""
        ox, oy = origin
        screen = self.bed.picture
        boxes = [inside(box, margin=1) for _, box, _ in rows]
        wrong = []
        for y in range(picture.height):
            for x in range(picture.width):
                sx, sy = x + ox, y + oy
                if any(b(sx, sy) for b in boxes):
                    continue
                if picture.pixel(x, y) != screen.pixel(sx, sy):
                    wrong.append((sx, sy))
                    if len(wrong) > 5:
                        break
            if len(wrong) > 5:
                break
        self.assertEqual(wrong, [], "pixels outside every mark differ from the screen")
        for what, _, checks in rows:
            for x, y, expected in checks:
                got = picture.pixel(x - ox, y - oy)
                if callable(expected):
                    self.assertTrue(expected(got, screen.pixel(x, y)),
                                    f"{what}: ({x}, {y}) is {got}")
                else:
                    self.assertEqual(got, tuple(expected), f"{what}: ({x}, {y})")


def solid(colour):
    return lambda got, under: got == colour


def unchanged(got, under):
    return got == under


class Marks(MarksBed, SaveCase):
    SIZE = (1366, 768)

    def selected(self):
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        return proc, window

    def saved_picture(self, proc, window):
        since = time.time()
        self.press_key(window, "Return")
        self.assertEqual(self.bed.wait_exit(proc), 0)
        names = self.desktop_names()
        self.assertEqual(len(names), 1, f"the desktop folder holds {names}")
        return bedlib.Picture.from_bmp((self.desktop / names[0]).read_bytes())

    def test_every_tool_draws_in_the_chosen_colour_and_width(self):
        red, blue, yellow = SWATCHES["red"], SWATCHES["blue"], SWATCHES["yellow"]
        # Strokes of the medium width (4 px) lie inside the box they are dragged over.
        rows = [
            ("rectangle", (400, 300, 160, 100), [
                (401, 350, solid(red)), (480, 302, solid(red)), (558, 350, solid(red)),
                (480, 350, unchanged), (405, 350, unchanged)]),
            ("ellipse", (580, 220, 100, 60), [
                (582, 250, solid(red)), (630, 222, solid(red)), (630, 250, unchanged)]),
            # The shaft's round end reaches half the width behind the tail.
            ("arrow", (316, 420, 204, 40), [(400, 440, solid(red)), (514, 440, solid(red)),
                                            (400, 428, unchanged)]),
            ("pen", (318, 218, 70, 44), [(350, 220, solid(red)), (385, 240, solid(red)),
                                        (350, 240, unchanged)]),
        ]
        proc, window = self.selected()
        self.choose(window, "rectangle", by_key=True)
        self.draw([(400, 300), (500, 350), (560, 400)])
        # With Shift: the square that the pointer's larger distance sets.
        self.bed.move(620, 300)
        self.bed.press()
        self.bed.xdotool("keydown", "shift")
        self.bed.move(640, 310)
        self.bed.move(660, 320)
        self.bed.release()
        self.bed.xdotool("keyup", "shift")
        rows.append(("square", (620, 300, 40, 40), [(621, 338, solid(red)), (640, 320, unchanged)]))
        self.choose(window, "ellipse", by_key=False)
        self.draw([(580, 220), (650, 260), (680, 280)])
        self.choose(window, "arrow", by_key=True)
        self.draw([(320, 440), (400, 440), (520, 440)])
        self.choose(window, "pen", by_key=False)
        self.draw([(320, 220), (350, 220), (385, 220), (385, 240), (385, 260)])
        time.sleep(0.5)
        left, top, w, h = self.selection()
        # Inside the outline and its handles the screen shows what the file holds.
        shown = self.bed.screenshot().crop(left + 5, top + 5, w - 10, h - 10)
        picture = self.saved_picture(proc, window)
        self.assert_marks(picture, rows, (left, top))
        self.assertIsNone(picture.crop(5, 5, w - 10, h - 10).differences(shown),
                          "the saved picture is not what the screen showed")

    def test_marker_mosaic_text_and_steps(self):
        yellow, blue = SWATCHES["yellow"], SWATCHES["blue"]
        proc, window = self.selected()
        self.click_in_tool_bar(swatch_button("yellow"))
        self.choose(window, "marker")
        self.draw([(320, 250), (400, 250), (480, 250)])
        self.choose(window, "mosaic", by_key=False)
        self.draw([(600, 400), (640, 440), (660, 460)])  # 60 x 60: blocks of 12
        self.click_in_tool_bar(swatch_button("blue"))
        self.click_in_tool_bar(width_button("thick"))
        self.choose(window, "step")
        self.bed.click(400, 350)
        self.bed.click(460, 350)
        self.choose(window, "text")
        self.type_into_field((320, 400), "中文 ok")
        picture = self.saved_picture(proc, window)
        ox, oy = self.selection()[:2]
        screen = self.bed.picture

        def see_through(got, under):  # the marker: 40 % yellow over what is under it
            return all(abs(g - e) <= 1 for g, e in zip(got, blend(under, yellow, 0.4)))

        blocks_differ = 0
        for bx in range(600, 660, 12):
            for by in range(400, 460, 12):
                block = {picture.pixel(x - ox, y - oy)
                         for x in range(bx, bx + 12) for y in range(by, by + 12)}
                self.assertEqual(len(block), 1, f"the mosaic block at ({bx}, {by}) is not one colour")
                original = {screen.pixel(x, y) for x in range(bx, bx + 12) for y in range(by, by + 12)}
                blocks_differ += block.isdisjoint(original)
        self.assertEqual(blocks_differ, 25, "a mosaic block keeps an original pixel")
        rows = [
            ("marker", (300, 234, 200, 32), [(400, 250, see_through), (330, 250, see_through)]),
            ("mosaic", (600, 400, 60, 60), []),
            # Thick steps are 40 px circles: the ring left of the centre is blue.
            ("first step", (380, 330, 40, 40), [(384, 350, solid(blue))]),
            ("second step", (440, 330, 40, 40), [(444, 350, solid(blue))]),
            ("text", (320, 400, 200, 60), []),
        ]
        self.assert_marks(picture, rows, (ox, oy))
        glyph = [(x, y) for x in range(320, 420) for y in range(400, 450)
                 if picture.pixel(x - ox, y - oy) == blue]
        self.assertGreater(len(glyph), 80, "the typed Chinese text shows no glyphs")

    def test_each_tool_is_chosen_by_its_key_and_by_its_button(self):
        proc, window = self.selected()
        x, y = self.tools_at()

        def cell(name):
            bx, by = tool_button(name)
            return self.bed.screenshot().crop(x + bx - 10, y + by - 10, 20, 20)

        for tool in TOOLS:
            with self.subTest(tool):
                normal = cell(tool)
                self.choose(window, tool, by_key=False)
                self.bed.move(x - 40, y - 40)  # off the bar: no hot look
                time.sleep(0.3)
                self.assertIsNotNone(normal.differences(cell(tool), limit=1),
                                     "the button does not show its tool chosen")
                self.choose(window, tool, by_key=True)  # the chosen tool again: put down
                time.sleep(0.3)
                self.assertIsNone(normal.differences(cell(tool)), "the key did not put it down")
        self.press_key(window, "Escape")
        self.assertEqual(self.bed.wait_exit(proc), 0)

    def test_a_mark_moved_one_deleted_and_undo_redo_in_the_file(self):
        red = SWATCHES["red"]
        box = (400, 300, 100, 60)
        cases = [
            # (what, the steps after two rectangles, the boxes in the file)
            ("moved", ["put down", ("drag", (400, 330), (350, 250))], [(350, 220, 100, 60),
                                                                      (560, 300, 60, 60)]),
            ("deleted", ["put down", ("click", (400, 330)), "Delete"], [(560, 300, 60, 60)]),
            ("undone", ["ctrl+z"], [box]),
            ("undone and redone", ["ctrl+z", "ctrl+y"], [box, (560, 300, 60, 60)]),
            ("redone with shift", ["ctrl+z", "ctrl+z", "ctrl+shift+z"], [box]),
            ("a new change drops the redo", ["ctrl+z", ("draw", (330, 420), (380, 470)), "ctrl+y"],
             [box, (330, 420, 50, 50)]),
        ]
        for what, steps, boxes in cases:
            with self.subTest(what):
                self.fresh()
                proc, window = self.selected()
                self.choose(window, "rectangle")
                self.draw([(400, 300), (450, 330), (500, 360)])
                self.draw([(560, 300), (600, 330), (620, 360)])
                for step in steps:
                    if step == "put down":
                        self.choose(window, "rectangle")
                    elif isinstance(step, str):
                        self.press_key(window, step)
                    elif step[0] == "drag":
                        (x0, y0), (x1, y1) = step[1], step[2]
                        self.draw([(x0, y0), ((x0 + x1) // 2, (y0 + y1) // 2), (x1, y1)])
                    elif step[0] == "click":
                        self.bed.click(*step[1])
                    else:
                        self.draw([step[1], step[2]])
                picture = self.saved_picture(proc, window)
                rows = [(f"rectangle {b}", b, [(b[0] + 1, b[1] + b[3] // 2, solid(red))])
                        for b in boxes]
                self.assert_marks(picture, rows, self.selection()[:2])

    def test_esc_in_the_text_field_drops_only_that_text_and_a_click_elsewhere_ends_one(self):
        red = SWATCHES["red"]
        proc, window = self.selected()
        self.choose(window, "text")
        self.bed.click(320, 300)
        time.sleep(0.5)
        self.bed.type_text("dropped")
        self.press_key(window, "Escape")
        time.sleep(0.5)
        self.assertTrue(proc.running(), "Esc in the text field ended the program")
        self.bed.click(320, 400)
        time.sleep(0.5)
        self.bed.type_text("kept")
        self.bed.click(600, 450)  # elsewhere: ends the text, places no new field
        time.sleep(0.5)
        picture = self.saved_picture(proc, window)
        ox, oy = self.selection()[:2]
        inked = [(x, y) for x in range(320, 420) for y in range(400, 430)
                 if picture.pixel(x - ox, y - oy) == red]
        self.assertGreater(len(inked), 20, "the text ended by a click is not in the picture")
        self.assert_marks(picture, [("kept text", (318, 398, 120, 40), [])], (ox, oy))

    def test_a_right_click_with_a_tool_only_puts_it_down(self):
        red = SWATCHES["red"]
        proc, window = self.selected()
        self.choose(window, "pen")
        self.draw([(350, 300), (450, 300), (500, 300)])
        self.bed.click(420, 380, button=3)
        self.assertTrue(proc.running(), "a right-click with a tool ended the program")
        # The tool is down: a drag inside moves the selection, and the mark stays on the screen.
        self.bed.click(420, 380, button=3)
        self.assertTrue(proc.running(), "a right-click with marks ended the selection or the program")
        picture = self.saved_picture(proc, window)
        self.assert_marks(picture, [("pen", (346, 296, 158, 8), [(400, 300, solid(red))])],
                          self.selection()[:2])

    def test_ctrl_a_with_marks_widens_the_selection_and_keeps_them(self):
        red = SWATCHES["red"]
        proc, window = self.selected()
        self.choose(window, "rectangle")
        self.draw([(400, 300), (450, 330), (500, 360)])
        self.press_key(window, "ctrl+a")
        self.wait_for_bar((self.bed.width, self.bed.height))
        picture = self.saved_picture(proc, window)
        self.assertEqual((picture.width, picture.height), (self.bed.width, self.bed.height))
        self.assert_marks(picture, [("rectangle", (400, 300, 100, 60),
                                     [(401, 330, solid(red)), (450, 330, unchanged)])], (0, 0))

    def test_the_tool_bar_stays_on_the_screen(self):
        w, h = self.bed.width, self.bed.height
        for what, drag in [("bottom-right corner", [(w - 300, h - 200), (w - 1, h - 1)]),
                           ("left edge", [(0, 300), (40, 400), (60, 420)]),
                           ("top edge", [(500, 0), (600, 20)])]:
            with self.subTest(what):
                self.fresh()
                proc, window = self.select(drag)
                self.wait_for_bar(drag[-1])
                x, y = self.tools_at(drag)
                self.assertTrue(0 <= x and x + TOOL_BAR[0] <= w and 0 <= y and y + TOOL_BAR[1] <= h)
                expected = self.bed.picture.crop(x, y, *TOOL_BAR)
                shown = self.bed.screenshot().crop(x, y, *TOOL_BAR)
                self.assertIsNotNone(expected.differences(shown, limit=1),
                                     f"no tool bar at {(x, y)}")
                self.press_key(window, "Escape")
                self.assertEqual(self.bed.wait_exit(proc), 0)


class MarksOnAScreenTooSmallForTheToolBarsRow(MarksBed, SaveCase):
    """320 x 200: the tool bar's one row (376 wide) does not fit, so it comes
    in two, the tools above the swatches and the widths."""
    SIZE = (320, 200)
    TOOL_BAR = (188, 49)
    DRAG = [(20, 20), (150, 100), (200, 120)]  # the selection (20, 20, 180, 100)

    @staticmethod
    def button(group, index):
        """A button's centre in the two rows, relative to the tool bar."""
        if group == "tools":
            return 12 + 20 * index, 13
        return (12 if group == "swatches" else 136) + 20 * index, 36

    def test_every_button_can_be_clicked_and_does_what_it_shows(self):
        bed = self.bed
        proc, window = self.select(self.DRAG)
        self.wait_for_bar(self.DRAG[-1])
        bar = self.bar_place(self.DRAG[-1])
        x, y = self.tools_at()
        # Left of the action bar at (205, 125): 205 - 4 - 188 = 13.
        self.assertEqual((bar, (x, y)), ((205, 125), (13, 125)))
        tw, th = self.TOOL_BAR
        shown = bed.screenshot()
        self.assertIsNotNone(bed.picture.crop(x, y, tw, th).differences(shown.crop(x, y, tw, th),
                                                                        limit=tw * th // 2),
                             "the tool bar is not in two rows left of the action bar")

        def cell(at):
            return bed.screenshot().crop(x + at[0] - 10, y + at[1] - 10, 20, 20)

        # Each one clicked while another of its group is chosen: it shows chosen
        # after the click. The rectangle, red and thick come last.
        order = ([("tools", i) for i in range(1, len(TOOLS))] + [("tools", 0)]
                 + [("swatches", i) for i in range(1, len(SWATCHES))] + [("swatches", 0)]
                 + [("widths", i) for i in range(len(WIDTHS))])
        for group, index in order:
            with self.subTest(f"{group} {index}"):
                at = self.button(group, index)
                normal = cell(at)
                bed.click(x + at[0], y + at[1])
                bed.move(x + at[0], y - 10)  # off the bar: no hot look
                time.sleep(0.3)
                self.assertIsNotNone(normal.differences(cell(at), limit=1),
                                     "the button does not show itself chosen")
        # A rectangle in the chosen red and thick width (8 pixels), inside the
        # box it is dragged over.
        red = SWATCHES["red"]
        self.draw([(40, 40), (80, 65), (120, 90)])
        time.sleep(0.3)
        since = time.time()
        self.press_key(window, "Return")
        self.assertEqual(bed.wait_exit(proc), 0)
        names = self.desktop_names()
        self.assertEqual(len(names), 1, f"the desktop folder holds {names}")
        picture = bedlib.Picture.from_bmp((self.desktop / names[0]).read_bytes())
        self.assertGreaterEqual((self.desktop / names[0]).stat().st_mtime, since - 2)
        self.assert_marks(picture, [("rectangle", (40, 40, 80, 50), [
            (40, 65, solid(red)), (47, 65, solid(red)), (48, 65, unchanged),
            (119, 65, solid(red)), (80, 40, solid(red)), (80, 89, solid(red)),
            (80, 65, unchanged)])], (20, 20))


class CopiedMarks(MarksBed, ClipboardBed):
    SIZE = (1366, 768)

    def bar_place(self, release):
        return SaveCase.bar_place(self, release)

    def press_key(self, window, keysym):
        self.bed.focus(window)
        self.bed.key(keysym)

    def test_ctrl_c_copies_the_selection_with_its_marks(self):
        red = SWATCHES["red"]
        proc, window = self.start()
        self.drag(self.DRAG[0], self.DRAG[1:])
        time.sleep(1)
        self.choose(window, "rectangle")
        self.draw([(400, 300), (500, 350), (560, 400)])
        self.copy(window)
        self.finish(proc, 0)
        picture, info = self.clipboard_picture()
        self.assertIsNotNone(picture, f"no bitmap on the clipboard: {info}")
        self.assert_marks(picture, [("rectangle", (400, 300, 160, 100),
                                     [(401, 350, solid(red)), (480, 350, unchanged)])],
                          self.selection()[:2])


if __name__ == "__main__":
    unittest.main()
