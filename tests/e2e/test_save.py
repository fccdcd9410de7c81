"""Saving: a dragged rectangle of the frozen screen is written as a 24-bit BMP
(named by the date and time, or as chosen in the save dialog), or as a PNG
under a name that ends in ".png", the notice bar
fades out and ends the program; Back, Discard and the Esc keys; a save that
cannot be made is reported and leaves nothing behind."""

import os
import shutil
import struct
import time
import unittest

import aids
import bed as bedlib
from test_startup import ScreenCase

BAR_SIZE = (88, 26)
# The tool bar lies beside the action bar, this far from it.
TOOL_BAR = (376, 26)
BAR_GAP = 4
# The bar's top-left corner lies this far right of and below the release
# point: clear of the selection's corner handle there.
BAR_OFF_HANDLE = 5
# Centres of the action bar's buttons, relative to the bar's top-left corner.
BACK, SAVE_AS, DISCARD, OK = (12, 13), (32, 13), (52, 13), (72, 13)
NOTICE_SIZE = (800, 32)
GREEN = (0, 255, 0)

# Wine 8's item save dialog: the file-name field, the file-type list and the
# Cancel button, measured from the dialog's bottom-right corner (its lower
# controls keep their distance to the bottom and right edges).
NAME_FIELD_FROM_RIGHT, NAME_FIELD_FROM_BOTTOM = 330, 43
TYPE_LIST_FROM_RIGHT, TYPE_LIST_FROM_BOTTOM = 90, 43
CANCEL_FROM_RIGHT, CANCEL_FROM_BOTTOM = 40, 16
# The extensions of the dialog's file types, in the order of its list.
FILE_TYPES = (".jpg", ".bmp", ".png")


def rectangle(points):
    """The selection of a drag: from the press point to the last move."""
    (x0, y0), (x1, y1) = points[0], points[-1]
    return min(x0, x1), min(y0, y1), abs(x1 - x0), abs(y1 - y0)


def tool_bar_place(bar, screen, readout=None, tools=TOOL_BAR):
    """Beside the action bar at `bar`: left of it, else right of it, else in
    the row below, else above (right edges in line there): the first wholly
    on the screen and clear of the size readout, else the first on it."""
    (bx, by), (sw, sh) = bar, screen
    tw, th = tools
    x = max(0, min(bx + BAR_SIZE[0] - tw, sw - tw))
    places = [(bx - BAR_GAP - tw, by), (bx + BAR_SIZE[0] + BAR_GAP, by),
              (x, by + BAR_SIZE[1] + BAR_GAP), (x, by - BAR_GAP - th)]
    on_screen = [(px, py) for px, py in places
                 if px >= 0 and py >= 0 and px + tw <= sw and py + th <= sh]

    def clear(p):
        if readout is None:
            return True
        rx, ry, rw, rh = readout
        return p[0] + tw <= rx or rx + rw <= p[0] or p[1] + th <= ry or ry + rh <= p[1]

    return next((p for p in on_screen if clear(p)), on_screen[0])


def default_name(t):
    """The file name the program gives a picture saved at local time `t`."""
    name = f"{t.tm_year}年{t.tm_mon}月{t.tm_mday}日"
    if t.tm_sec:
        name += f"{t.tm_hour}时{t.tm_min}分{t.tm_sec}秒"
    elif t.tm_min:
        name += f"{t.tm_hour}时{t.tm_min}分"
    elif t.tm_hour:
        name += f"{t.tm_hour}时"
    return name + ".jpg"


def default_names_between(start, end):
    return {default_name(time.localtime(s)) for s in range(int(start), int(end) + 1)}


def outline(rect):
    """The pixels of the 2-pixel outline drawn around `rect`: the pen is
    centred on the rectangle's outermost columns and rows."""
    left, top, w, h = rect
    right, bottom = left + w, top + h
    ring = set()
    for y in range(top - 1, bottom):
        for x in range(left - 1, right):
            if x < left + 1 or x > right - 3 or y < top + 1 or y > bottom - 3:
                ring.add((x, y))
    return ring


def with_pixels(picture, pixels, colour):
    rgb = bytearray(picture.rgb)
    for x, y in pixels:
        if 0 <= x < picture.width and 0 <= y < picture.height:
            i = (y * picture.width + x) * 3
            rgb[i:i + 3] = bytes(colour)
    return bedlib.Picture(picture.width, picture.height, bytes(rgb))


def differing_pixels(a, b):
    found = set()
    row = a.width * 3
    for y in range(a.height):
        ra, rb = a.rgb[y * row:(y + 1) * row], b.rgb[y * row:(y + 1) * row]
        if ra != rb:
            found.update((x, y) for x in range(a.width)
                         if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3])
    return found


def overlap(a, b):
    """Whether two rectangles (x, y, w, h) share a pixel."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def near_red(pixel):
    r, g, b = pixel
    return r >= 200 and g <= 60 and b <= 60


class SaveCase(ScreenCase):
    """Cases that start from a clean desktop folder."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.desktop = cls.bed.desktop_dir()

    def setUp(self):
        super().setUp()
        self.clean_desktop()

    def fresh(self):
        """A new start for a row of a table: nothing of the program's left."""
        self.bed.reset()
        self.clean_desktop()

    def clean_desktop(self):
        for entry in self.desktop.iterdir():
            entry.chmod(0o644)
            entry.unlink()

    def desktop_names(self):
        return sorted(p.name for p in self.desktop.iterdir())

    # -- driving

    def select(self, points):
        """Starts the program and drags through `points`. Returns the process
        and its window."""
        proc = self.bed.start_capture()
        window = self.bed.wait_for_window(proc)
        self.bed.drag(points)
        return proc, window

    def bar_place(self, release):
        """Where the action bar goes for a release at `release`: beside it,
        moved just enough to lie wholly on the screen."""
        return (min(max(release[0] + BAR_OFF_HANDLE, 0), self.bed.width - BAR_SIZE[0]),
                min(max(release[1] + BAR_OFF_HANDLE, 0), self.bed.height - BAR_SIZE[1]))

    def wait_for_bar(self, release, timeout=15):
        """Waits until the action bar covers its place for a release at `release`."""
        self.wait_for_bar_at(self.bar_place(release), timeout)

    def wait_for_bar_at(self, at, timeout=15):
        """Waits until the action bar covers its place at `at`."""
        x, y = at
        expected = self.bed.picture.crop(x, y, *BAR_SIZE)
        deadline = time.monotonic() + timeout
        while True:
            shown = self.bed.screenshot().crop(x, y, *BAR_SIZE)
            if len(differing_pixels(expected, shown)) > 0.9 * BAR_SIZE[0] * BAR_SIZE[1]:
                return
            if time.monotonic() > deadline:
                self.fail(f"no action bar at {at} within {timeout} s")
            time.sleep(0.2)

    def click_button(self, release, button):
        self.wait_for_bar(release)
        bar = self.bar_place(release)
        self.bed.click(bar[0] + button[0], bar[1] + button[1])

    def press_key(self, window, keysym):
        self.bed.focus(window)
        self.bed.key(keysym)

    def wait_gone(self, proc, window, timeout=30):
        deadline = time.monotonic() + timeout
        while any(w.id == window.id for w in self.bed.mapped_windows(proc)):
            if time.monotonic() > deadline:
                self.fail(f"the window {window.name!r} is still shown after {timeout} s")
            time.sleep(0.1)

    def open_save_as(self, proc, window, release):
        self.click_button(release, SAVE_AS)
        return self.bed.wait_for_new_window(proc, {window.id})

    def enter_file_name(self, dialog, name):
        """Types `name` into the dialog's file-name field and presses Return.
        A name with the extension of another file type gets that type chosen
        first, as a user saving such a file would: Wine's item dialog adds
        the chosen type's extension to any other one, where Windows keeps an
        extension the system knows, such as .bmp."""
        self.bed.focus(dialog)
        kind = next((i for i, ext in enumerate(FILE_TYPES) if name.lower().endswith(ext)), 0)
        if kind:
            self.choose_file_type(dialog, kind)
        self.bed.click(dialog.x + dialog.width - NAME_FIELD_FROM_RIGHT,
                       dialog.y + dialog.height - NAME_FIELD_FROM_BOTTOM)
        self.bed.key("End")
        self.bed.key("shift+Home")  # typing replaces what the field holds
        self.bed.type_text(name)
        self.bed.key("Return")

    def choose_file_type(self, dialog, index):
        """Opens the file-type list, moves from the first type to the one at
        `index` and waits until the list is closed again."""
        proc = dialog.pid
        known = {w.id for w in self.bed.mapped_windows(proc)}
        self.bed.click(dialog.x + dialog.width - TYPE_LIST_FROM_RIGHT,
                       dialog.y + dialog.height - TYPE_LIST_FROM_BOTTOM)
        drop_down = self.bed.wait_for_new_window(proc, known)
        for _ in range(index):
            self.bed.key("Down")
        self.bed.key("Return")
        self.wait_gone(proc, drop_down)

    def answer_overwrite(self, proc, known, answer):
        box = self.bed.wait_for_new_window(proc, known)
        self.assert_on_top(box, "the question whether to replace the file")
        self.bed.key(answer)  # it has the keys: nobody gives them to it
        self.wait_gone(proc, box)

    def assert_on_top(self, window, what, timeout=10, frozen_below=True):
        """`window` is shown whole: no window lies above it where they
        overlap (the X stacking order), and, when it lies over the frozen
        picture, the screen shows that picture over no more than a tenth of
        its area."""
        def covering():
            stack = [w for w in self.bed.windows() if w.viewable and not w.input_only]
            at = next((i for i, w in enumerate(stack) if w.id == window.id), None)
            if at is None:
                return ["it is not shown"]
            return [w for w in stack[at + 1:] if overlap(w.geometry, window.geometry)]

        deadline = time.monotonic() + timeout
        while covering() and time.monotonic() < deadline:
            time.sleep(0.2)
        above = covering()
        if above:
            shot = self.bed.save_png(self.bed.screenshot(), f"{self.id()}-covered")
            self.fail(f"{what} lies below {above}; the screen is in {shot}")
        if not frozen_below:
            return
        x, y, w, h = window.geometry
        frozen = self.bed.picture.crop(x, y, w, h)
        shown = self.bed.screenshot().crop(x, y, w, h)
        if len(differing_pixels(frozen, shown)) < 0.9 * w * h:
            shot = self.bed.save_png(self.bed.screenshot(), f"{self.id()}-hidden")
            self.fail(f"the frozen picture shows over {what}; the screen is in {shot}")

    # -- checking

    def assert_picture_file(self, path, rect):
        """`path` is a 24-bit bottom-up BMP of the test picture's `rect`."""
        data = path.read_bytes()
        left, top, w, h = rect
        stride = (w * 3 + 3) // 4 * 4
        self.assertEqual(data[:2], b"BM", f"{path.name} is not a BMP")
        size, reserved, offset, header = struct.unpack_from("<IIII", data, 2)
        width, height, planes, bits, compression, image_size = struct.unpack_from(
            "<iiHHII", data, 18)
        self.assertEqual((size, reserved, header, offset),
                         (len(data), 0, 40, 54),
                         "file size, reserved bytes, info header size, pixel offset")
        self.assertEqual((width, height, planes, bits, compression), (w, h, 1, 24, 0),
                         "a bottom-up 24-bit uncompressed picture of the rectangle's size")
        self.assertEqual(image_size, stride * h, "the pixel data size")
        self.assertEqual(len(data), offset + stride * h, "rows padded to 4 bytes")
        diff = self.bed.picture.crop(*rect).differences(bedlib.Picture.from_bmp(data))
        if diff:
            got = self.bed.save_png(bedlib.Picture.from_bmp(data), f"{self.id()}-saved")
            self.fail(f"{path.name} is not the screen's {rect}: {diff}; it is in {got}")

    def assert_saved_by_default(self, proc, rect, since):
        """The program ended with 0 and left one picture of `rect`, named by
        a time between `since` and now, in the desktop folder."""
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        names = self.desktop_names()
        self.assertEqual(len(names), 1, f"the desktop folder holds {names}")
        expected = default_names_between(since, time.time())
        self.assertIn(names[0], expected, "the name is not the local date and time")
        self.assert_picture_file(self.desktop / names[0], rect)

    def wait_for_notice(self, proc, known):
        notice = self.bed.wait_for_new_window(proc, known)
        self.assertEqual(notice.geometry,
                         ((self.bed.width - NOTICE_SIZE[0]) // 2,
                          (self.bed.height - NOTICE_SIZE[1]) // 2, *NOTICE_SIZE),
                         "the notice bar is centred on the screen")
        return notice


class SaveCases:
    """Saving at every screen size."""

    # (press point, moves with the button down...; the last move is the end)
    DRAGS = {
        "top-left to bottom-right": [(100, 80), (520, 390), (300, 200), (431, 277)],
        "bottom-right to top-left": [(900, 600), (500, 300), (650, 450), (598, 431)],
        "top-right to bottom-left": [(1000, 100), (1010, 400), (800, 250), (867, 333)],
        "bottom-left to top-right": [(40, 700), (400, 300), (200, 520), (336, 512)],
    }

    def test_enter_saves_the_rectangle_between_press_and_last_move(self):
        drags = dict(self.DRAGS)
        last = (self.bed.width - 1, self.bed.height - 1)
        drags["screen corner to screen corner"] = [(0, 0), (300, 200), last]
        for name, points in drags.items():
            with self.subTest(name):
                self.fresh()
                proc, window = self.select(points)
                since = time.time()
                self.press_key(window, "Return")
                self.assert_saved_by_default(proc, rectangle(points), since)


class Save1366x768(SaveCases, SaveCase):
    SIZE = (1366, 768)

    def test_ok_button_and_double_click_save_too(self):
        cases = {
            "OK button": [(200, 150), (450, 420), (377, 289)],
            "double-click on the picture": [(700, 200), (900, 500), (845, 366)],
        }
        for how, points in cases.items():
            with self.subTest(how):
                self.fresh()
                proc, window = self.select(points)
                since = time.time()
                if how == "OK button":
                    self.click_button(points[-1], OK)
                else:
                    self.wait_for_bar(points[-1])
                    left, top, w, h = rectangle(points)
                    self.bed.double_click(left + w // 3, top + h // 2)
                self.assert_saved_by_default(proc, rectangle(points), since)

    def test_a_taken_default_name_gives_the_first_free_numbered_one(self):
        points = [(200, 150), (450, 420), (377, 289)]
        proc, window = self.select(points)
        self.wait_for_bar(points[-1])
        # Every name the save may choose, taken by a user's own file.
        now = int(time.time())
        taken = {}
        for second in range(now - 1, now + 31):
            name = default_name(time.localtime(second))
            taken[name] = f"a user's own file named {name}".encode()
            (self.desktop / name).write_bytes(taken[name])
        self.press_key(window, "Return")
        self.wait_for_notice(proc, {window.id})
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        new = sorted(set(self.desktop_names()) - set(taken))
        self.assertEqual(len(new), 1, f"new files: {new}")
        self.assertIn(new[0], {n[:-len(".jpg")] + " (2).jpg" for n in taken})
        self.assert_picture_file(self.desktop / new[0], rectangle(points))
        for name, data in taken.items():
            self.assertEqual((self.desktop / name).read_bytes(), data, f"{name} changed")

    def test_a_capture_started_during_a_saves_notice_saves_beside_it(self):
        """The first capture is over once its notice shows: a second one may
        start then, and the two saves leave two files, with a numbered name
        when both fall into one second."""
        first, second = [(100, 100), (500, 300), (420, 233)], [(700, 500), (1100, 700), (990, 611)]
        proc_a, window_a = self.select(first)
        self.wait_for_bar(first[-1])
        since = time.time()
        self.press_key(window_a, "Return")
        self.wait_for_notice(proc_a, {window_a.id})
        proc_b = self.bed.start_capture()
        window_b = self.bed.wait_for_window(proc_b)
        self.bed.drag(second)
        self.wait_for_bar(second[-1])
        self.press_key(window_b, "Return")
        codes = self.bed.wait_exit(proc_a), self.bed.wait_exit(proc_b)
        self.assertEqual(codes, (0, 0), "exit codes after the saves")
        names = self.desktop_names()
        self.assertEqual(len(names), 2, f"the desktop folder holds {names}")
        plain = default_names_between(since, time.time())
        numbered = {n[:-len(".jpg")] + " (2).jpg" for n in plain}
        self.assertTrue(set(names) <= plain | numbered, f"{names} are not date-time names")
        pictures = sorted(bedlib.Picture.from_bmp((self.desktop / n).read_bytes()).width
                          for n in names)
        self.assertEqual(pictures, sorted([rectangle(first)[2], rectangle(second)[2]]),
                         "each selection in a file of its own")

    def test_outline_while_dragging_and_bar_beside_the_release_point(self):
        bed = self.bed
        for name in ("top-left to bottom-right", "bottom-right to top-left"):
            with self.subTest(name):
                self.fresh()
                points = self.DRAGS[name]
                rect = rectangle(points)
                ring = outline(rect)
                proc = bed.start_capture()
                bed.wait_for_window(proc)
                bed.drag(points, release=False)
                screen = (bed.width, bed.height)
                readout = aids.readout_rect(rect, screen)
                self.assert_screen_becomes(with_pixels(bed.picture, ring, GREEN),
                                           f"{name}: the outline while dragging",
                                           leave_out=[readout,
                                                      aids.loupe_rect(points[-1], screen)])
                bed.release()
                self.wait_for_bar(points[-1])
                bar = self.bar_place(points[-1])
                tools = tool_bar_place(bar, screen, readout)
                changed = differing_pixels(bed.picture, bed.screenshot())
                bar_pixels = {(x, y) for x in range(bar[0], bar[0] + BAR_SIZE[0])
                              for y in range(bar[1], bar[1] + BAR_SIZE[1])}
                stray = sorted(changed - ring - bar_pixels -
                               aids.pixels_of([readout, (*tools, *TOOL_BAR),
                                               *aids.handle_rects(rect)]))
                self.assertFalse(stray, f"{name}: pixels changed outside the outline, "
                                 f"the bar at {bar} and the tool bar at {tools}, e.g. {stray[:5]}")
                on_bar = changed & bar_pixels
                self.assertEqual((min(x for x, _ in on_bar), min(y for _, y in on_bar),
                                  max(x for x, _ in on_bar), max(y for _, y in on_bar)),
                                 (bar[0], bar[1], bar[0] + BAR_SIZE[0] - 1,
                                  bar[1] + BAR_SIZE[1] - 1),
                                 f"{name}: the bar must fill {BAR_SIZE} beside the release point")
                since = time.time()
                bed.click(bar[0] + OK[0], bar[1] + OK[1])
                self.assert_saved_by_default(proc, rect, since)

    def test_back_then_a_new_drag_saves_the_new_rectangle(self):
        first = [(200, 200), (600, 500), (500, 400)]
        second = [(900, 150), (700, 600), (811, 333)]
        proc, window = self.select(first)
        self.click_button(first[-1], BACK)
        bar = self.bar_place(first[-1])
        back = (bar[0] + BACK[0], bar[1] + BACK[1])
        # The bars are gone: the plain picture, with the aids of selecting
        # once the pointer counts as over it (hiding the bars under it may
        # move it there for the system).
        screen = (self.bed.width, self.bed.height)
        deadline = time.monotonic() + 15
        while True:
            shot = self.bed.screenshot()
            if (aids.leaving_out(self.bed.picture, shot, [aids.loupe_rect(back, screen)])
                    .differences(shot) is None
                    or aids.idle_screen(self.bed.picture, back).differences(shot) is None):
                break
            if time.monotonic() > deadline:
                got = self.bed.save_png(shot, f"{self.id()}-after-Back")
                self.fail(f"after Back the screen is neither the picture nor the picture "
                          f"with the aids of selecting; it is in {got}")
            time.sleep(0.2)
        self.bed.drag(second)
        since = time.time()
        self.press_key(window, "Return")
        self.assert_saved_by_default(proc, rectangle(second), since)

    def test_discard_and_escape_end_without_a_file(self):
        points = [(300, 300), (700, 500), (640, 480)]
        for how in ("Discard button", "shift+Escape", "Escape"):
            with self.subTest(how):
                self.fresh()
                proc, window = self.select(points)
                if how == "Discard button":
                    self.click_button(points[-1], DISCARD)
                else:
                    self.press_key(window, how)
                self.assertEqual(self.bed.wait_exit(proc), 0, f"exit code after {how}")
                self.assertEqual(self.desktop_names(), [], f"{how} must write nothing")

    # -- the save dialog

    def test_save_as_writes_the_typed_name_in_the_desktop_folder(self):
        points = [(150, 450), (500, 700), (433, 661)]
        for typed, stored in (("shot.bmp", "shot.bmp"), ("plain", "plain.jpg")):
            with self.subTest(typed):
                self.fresh()
                proc, window = self.select(points)
                dialog = self.open_save_as(proc, window, points[-1])
                self.enter_file_name(dialog, typed)
                self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after Save as")
                self.assertEqual(self.desktop_names(), [stored])
                self.assert_picture_file(self.desktop / stored, rectangle(points))

    def test_save_as_png_writes_a_compressed_png_of_the_selection(self):
        """The PNG type chosen (a name typed without an extension) or a typed
        name ending in ".png": a PNG, decoded here by the test's own reader,
        of exactly the selection, far smaller than the BMP of it."""
        from test_release import png_picture
        last = (self.bed.width - 1, self.bed.height - 1)
        cases = [  # what, points, type list index chosen first or None, typed, stored
            ("PNG type chosen, nearly the whole screen", [(0, 0), (700, 400), last], 2,
             "plain", "plain.png"),
            ("a typed .png name", [(150, 450), (500, 700), (433, 661)], None,
             "shot.png", "shot.png"),
        ]
        for what, points, kind, typed, stored in cases:
            with self.subTest(what):
                self.fresh()
                proc, window = self.select(points)
                dialog = self.open_save_as(proc, window, points[-1])
                if kind is not None:
                    self.bed.focus(dialog)
                    self.choose_file_type(dialog, kind)
                self.enter_file_name(dialog, typed)
                self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after Save as")
                self.assertEqual(self.desktop_names(), [stored])
                data = (self.desktop / stored).read_bytes()
                rect = rectangle(points)
                diff = self.bed.picture.crop(*rect).differences(png_picture(data))
                self.assertIsNone(diff, f"{stored} is not the screen's {rect}")
                bmp_size = 54 + (rect[2] * 3 + 3) // 4 * 4 * rect[3]
                print(f"\n    {what}: {rect[2]}x{rect[3]} on the {self.bed.width}x"
                      f"{self.bed.height} test desktop: PNG {len(data)} bytes, BMP {bmp_size} "
                      f"bytes ({100 * len(data) / bmp_size:.1f}%)", flush=True)
                self.assertLess(len(data), bmp_size // 2, "the PNG is not compressed")

    def test_cancelled_save_as_keeps_the_selection(self):
        points = [(1100, 600), (800, 300), (1001, 412)]
        for how in ("Escape", "Cancel button"):
            with self.subTest(how):
                self.fresh()
                proc, window = self.select(points)
                dialog = self.open_save_as(proc, window, points[-1])
                self.bed.focus(dialog)
                if how == "Escape":
                    self.bed.key("Escape")
                else:
                    self.bed.click(dialog.x + dialog.width - CANCEL_FROM_RIGHT,
                                   dialog.y + dialog.height - CANCEL_FROM_BOTTOM)
                self.wait_gone(proc, dialog)
                self.assertTrue(proc.running(), f"the program ended after {how}")
                self.assertEqual(self.desktop_names(), [], f"{how} must write nothing")
                since = time.time()
                self.press_key(window, "Return")
                self.assert_saved_by_default(proc, rectangle(points), since)

    def test_an_existing_file_is_replaced_only_after_a_yes(self):
        points = [(50, 60), (400, 400), (291, 233)]
        target = self.desktop / "shot.bmp"
        target.write_bytes(b"the old picture")
        proc, window = self.select(points)
        dialog = self.open_save_as(proc, window, points[-1])
        self.enter_file_name(dialog, "shot.bmp")
        self.answer_overwrite(proc, {window.id, dialog.id}, "n")
        self.assertEqual(target.read_bytes(), b"the old picture", "replaced after a no")
        self.assertTrue(proc.running(), "the program ended after a no")
        self.assertIn(dialog.id, [w.id for w in self.bed.mapped_windows(proc)],
                      "the dialog must stay after a no")
        self.press_key(dialog, "Return")
        self.answer_overwrite(proc, {window.id, dialog.id}, "y")
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after replacing")
        self.assertEqual(self.desktop_names(), ["shot.bmp"])
        self.assert_picture_file(target, rectangle(points))

    def test_a_no_to_replacing_returns_to_the_dialog_and_a_cancel_to_the_capture_on_top(self):
        # Another always-on-top window: the capture lies above it before the
        # dialog and again once the dialog is closed.
        other = self.bed.start_wintool("topmost-window", 900, 500, 160, 120, 60)
        self.assertTrue(other.wait_output("shown", 60), other.output())
        self.addCleanup(other.kill)
        points = [(50, 60), (400, 400), (291, 233)]
        target = self.desktop / "shot.bmp"
        target.write_bytes(b"the old picture")
        proc, window = self.select(points)
        self.assert_on_top(window, "the capture window", frozen_below=False)
        dialog = self.open_save_as(proc, window, points[-1])
        self.assert_on_top(dialog, "the save dialog")
        self.enter_file_name(dialog, "shot.bmp")
        self.answer_overwrite(proc, {window.id, dialog.id}, "n")
        self.assert_on_top(dialog, "the save dialog after a no")
        self.assertEqual(target.read_bytes(), b"the old picture", "replaced after a no")
        self.bed.key("Escape")  # to the dialog, which has the keys again
        self.wait_gone(proc, dialog)
        self.assertTrue(proc.running(), "the program ended after a cancel")
        self.assert_on_top(window, "the capture window after the dialog", frozen_below=False)
        since = time.time()
        self.bed.key("Return")  # to the capture window, which has the keys again
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        names = self.desktop_names()
        self.assertEqual(len(names), 2, f"the desktop folder holds {names}")
        saved = next(n for n in names if n != "shot.bmp")
        self.assertIn(saved, default_names_between(since, time.time()))
        self.assert_picture_file(self.desktop / saved, rectangle(points))
        self.assertEqual(target.read_bytes(), b"the old picture")

    def test_a_name_too_long_for_the_file_system_is_never_announced_as_saved(self):
        # 100 Chinese characters are 304 bytes in UTF-8, more than the 255
        # that a Linux file name holds; Wine would store the file under a
        # name cut to 85 characters.
        points = [(150, 450), (500, 700), (433, 661)]
        typed = "中" * 100 + ".bmp"
        proc, window = self.select(points)
        dialog = self.open_save_as(proc, window, points[-1])
        self.enter_file_name(dialog, typed)
        self.wait_for_notice(proc, {window.id, dialog.id})
        code = self.bed.wait_exit(proc)
        names = self.desktop_names()
        if code == 0:
            self.assertEqual(names, [typed], "announced as saved, but not under the typed name")
            self.assert_picture_file(self.desktop / typed, rectangle(points))
        else:
            self.assertEqual(code, 1, "exit code after a failed save")
            self.assertEqual(names, [], "a failed save left files")

    def test_save_as_opens_in_the_desktop_folder_on_every_use(self):
        # The dialog is told its folder on every use: neither a save made
        # elsewhere in an earlier run nor browsing elsewhere before a cancel
        # moves where the next use starts.
        points = [(300, 200), (700, 600), (655, 533)]
        elsewhere = bedlib.prefix().path / "drive_c" / "e2e-elsewhere"
        elsewhere.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, elsewhere, True)

        proc, window = self.select(points)
        dialog = self.open_save_as(proc, window, points[-1])
        self.enter_file_name(dialog, "C:\\e2e-elsewhere")  # browses there
        self.enter_file_name(dialog, "first")
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after Save as")
        self.assertEqual(sorted(p.name for p in elsewhere.iterdir()), ["first.jpg"],
                         "browsing in the dialog must reach the other folder")

        self.bed.reset()
        proc, window = self.select(points)
        dialog = self.open_save_as(proc, window, points[-1])
        self.enter_file_name(dialog, "C:\\e2e-elsewhere")
        self.bed.focus(dialog)
        self.bed.key("Escape")
        self.wait_gone(proc, dialog)
        dialog = self.open_save_as(proc, window, points[-1])
        self.enter_file_name(dialog, "second")
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after Save as")
        self.assertEqual(self.desktop_names(), ["second.jpg"])
        self.assertEqual(sorted(p.name for p in elsewhere.iterdir()), ["first.jpg"])
        self.assert_picture_file(self.desktop / "second.jpg", rectangle(points))

    # -- the notice

    def test_notice_bar_shows_red_text_and_fades_out(self):
        bed = self.bed
        proc, window = self.select(self.DRAGS["top-right to bottom-left"])
        watch = bed.watch_opacity()
        self.press_key(window, "Return")
        notice = self.wait_for_notice(proc, {window.id})
        self.assertEqual([w.id for w in bed.mapped_windows(proc)], [notice.id],
                         "the capture window must be hidden under the notice")
        shot = bed.screenshot().crop(*notice.geometry)
        left_part = shot.crop(0, 0, NOTICE_SIZE[0] // 2, NOTICE_SIZE[1])
        red = sum(near_red(left_part.pixel(x, y)) for x in range(left_part.width)
                  for y in range(left_part.height))
        self.assertGreater(red, 50, "no red text in the notice bar's left half; see "
                           f"{bed.save_png(shot, self.id() + '-notice')}")
        self.assertEqual(bed.wait_exit(proc), 0, "exit code after the notice")
        self.assertEqual(watch.wait(30), 0, f"the watch did not see the notice end: "
                         f"{watch.output()[-500:]!r}")

        events = bedlib.watch_events(watch.output())
        mine = [e for e in events if e.id == notice.id]
        values = [e.values[0] * 255 / 0xffffffff for e in mine if e.kind == "opacity"]
        self.assertTrue(values, "the notice never got an opacity")
        self.assertEqual(values, sorted(values, reverse=True), "the opacity rose")
        self.assertGreaterEqual(values[0], 250, "the fade must start near full opacity")
        # 78 ticks of 2 from 255: the last one sets 101, the next would be 99.
        self.assertTrue(99 <= values[-1] <= 107,
                        f"the fade ended at {values[-1]:.1f}/255, not at 101/255")
        self.assertGreaterEqual(len(set(values)), 20, "too few fading steps seen")
        hidden = [e.ms for e in events if e.id == window.id and e.kind == "unmap"]
        shown = [e.ms for e in mine if e.kind == "map"]
        self.assertTrue(hidden and shown and hidden[0] <= shown[0],
                        "the capture window must be hidden before the notice shows")

    # -- saves that fail

    def start_on_drive_c(self):
        """Starts the program in a folder of drive C:, so that "the root of the
        current drive" is the prefix's drive_c."""
        drive = bedlib.prefix().path / "drive_c"
        start_in = drive / "e2e-start"
        start_in.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, start_in, True)
        proc = self.bed.start_capture(cwd=start_in)
        return drive, proc, self.bed.wait_for_window(proc)

    def test_save_into_a_desktop_that_is_not_a_folder_fails_cleanly(self):
        points = [(600, 100), (900, 400), (733, 321)]
        drive, proc, window = self.start_on_drive_c()
        home = self.desktop.parent
        before = set(os.listdir(drive)), set(os.listdir(home))
        self.bed.drag(points)
        self.desktop.rmdir()
        self.desktop.write_bytes(b"not a folder")
        try:
            self.press_key(window, "Return")
            self.wait_for_notice(proc, {window.id})
            code = self.bed.wait_exit(proc)
            left_file = self.desktop.read_bytes()
        finally:
            if self.desktop.is_file():
                self.desktop.unlink()
            self.desktop.mkdir(exist_ok=True)
        strays = (set(os.listdir(drive)) - before[0]) | (set(os.listdir(home)) - before[1])
        self.assertEqual(sorted(strays), [], f"files left beside the desktop folder ({home}) "
                         f"or at the root of the current drive ({drive})")
        self.assertEqual(code, 1, "exit code after a failed save")
        self.assertEqual(left_file, b"not a folder", "the file in the folder's place changed")

    def test_without_a_desktop_folder_the_picture_goes_to_the_drive_root(self):
        # The folder lookup finds nothing, so the default path is "\" and the
        # name: the root of the current drive, which the notice then shows.
        points = [(600, 100), (900, 400), (733, 321)]
        drive, proc, window = self.start_on_drive_c()
        before = set(os.listdir(drive))
        self.bed.drag(points)
        self.desktop.rmdir()
        since = time.time()
        try:
            self.press_key(window, "Return")
            self.wait_for_notice(proc, {window.id})
            code = self.bed.wait_exit(proc)
        finally:
            self.desktop.mkdir(exist_ok=True)
        new = sorted(set(os.listdir(drive)) - before)
        for name in new:
            self.addCleanup((drive / name).unlink)
        self.assertEqual(code, 0, "exit code after a save")
        self.assertEqual(len(new), 1, f"new files at the drive root: {new}")
        self.assertIn(new[0], default_names_between(since, time.time()))
        self.assert_picture_file(drive / new[0], (600, 100, 133, 221))

    def test_a_failed_replace_keeps_the_old_file(self):
        points = [(700, 420), (1000, 700), (913, 655)]
        target = self.desktop / "kept.bmp"
        target.write_bytes(b"the old picture")
        target.chmod(0o444)  # Wine reports it read-only; the program keeps it
        proc, window = self.select(points)
        dialog = self.open_save_as(proc, window, points[-1])
        self.enter_file_name(dialog, "kept.bmp")
        self.answer_overwrite(proc, {window.id, dialog.id}, "y")
        self.wait_for_notice(proc, {window.id, dialog.id})
        self.assertEqual(self.bed.wait_exit(proc), 1, "exit code after a failed save")
        self.assertEqual(target.read_bytes(), b"the old picture", "the old file changed")
        self.assertEqual(self.desktop_names(), ["kept.bmp"], "a temporary file was left")


class Save1023x767(SaveCases, SaveCase):
    """Odd screen size: the frozen picture's rows need filling bytes."""

    SIZE = (1023, 767)


if __name__ == "__main__":
    unittest.main()
