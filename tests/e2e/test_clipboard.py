"""Ctrl+C: the selection goes to the clipboard as a bitmap, a 24-bit DIB and a
PNG in every state and stays there after the program ended; the notice
reports the copy; a clipboard that another program keeps open makes the copy
fail and leaves the clipboard as it was."""

import os
import re
import struct
import subprocess
import time
import unittest
from pathlib import Path

from bed import Picture, Process, prefix, work_dir
from test_startup import ScreenCase

NOTICE_SIZE = (800, 32)
EARLIER_TEXT = "held before the copy 42"


def first_deflate_block_type(png):
    """The type of the first deflate block of a PNG's pixels: 0 stored, 1
    fixed, 2 dynamic codes."""
    at = 8
    while at < len(png):
        size, = struct.unpack_from(">I", png, at)
        if png[at + 4:at + 8] == b"IDAT":
            return (png[at + 8 + 2] >> 1) & 3  # after the two bytes of the zlib header
        at += 12 + size
    raise ValueError("a PNG without pixels")


def expected_rectangle(start, last_move):
    """(left, top, width, height) between the press and the last move."""
    (x0, y0), (x1, y1) = start, last_move
    return min(x0, x1), min(y0, y1), abs(x1 - x0), abs(y1 - y0)


class ClipboardBed(ScreenCase):
    """Driving the program and reading the clipboard; the cases are below.
    Other files reuse this class, not the cases."""

    SIZE = (1366, 768)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.notice = ((cls.bed.width - NOTICE_SIZE[0]) // 2,
                      (cls.bed.height - NOTICE_SIZE[1]) // 2, *NOTICE_SIZE)

    # -- driving the program

    def start(self):
        """Starts the program and changes the real screen under it, so that
        a copy of the live screen instead of the frozen one shows."""
        proc = self.bed.start_capture()
        window = self.bed.wait_for_window(proc)
        self.bed.set_root(self.bed.picture.inverted())
        return proc, window

    def drag(self, start, moves, release=True):
        bed = self.bed
        bed.move(*start)
        bed.press()
        if not release:
            self.addCleanup(bed.release)
        for point in moves:
            bed.move(*point)
        if release:
            bed.release()

    def copy(self, window):
        # Not --clearmodifiers: xdotool would lift a held mouse button with it.
        self.bed.focus(window)
        self.bed.xdotool("key", "ctrl+c")

    def finish(self, proc, code):
        """Waits for the end; checks the exit code and that the notice bar,
        centred, replaced the capture window on the way."""
        seen, notice_alone = set(), False
        deadline = time.monotonic() + 90
        while proc.running() and time.monotonic() < deadline:
            shown = {w.geometry for w in self.bed.mapped_windows(proc)}
            seen |= shown
            notice_alone |= shown == {self.notice}
            time.sleep(0.05)
        self.assertEqual(self.bed.wait_exit(proc, 30), code, "exit code after Ctrl+C")
        self.assertTrue(notice_alone, f"no moment with only the notice bar {self.notice} "
                        f"shown; the program showed windows at {sorted(seen)}")

    # -- reading the clipboard

    def clipboard_picture(self):
        """The clipboard's bitmap as wintool reads it (None if there is none)
        and wintool's account of it."""
        path = work_dir() / "clipboard.bmp"
        path.unlink(missing_ok=True)
        code, out = self.bed.wintool("clipboard-bmp", "Z:" + str(path))
        if code != 0:
            return None, out.strip()
        return Picture.from_bmp(path.read_bytes()), out.strip()

    def clipboard_formats(self):
        """What the clipboard holds in each picture format, read back by
        wintool: the formats offered, in order, and {"bitmap": Picture,
        "dib": (header fields, Picture), "png": bytes} for those there."""
        prefix = work_dir() / "clipboard-formats"
        files = {kind: Path(f"{prefix}.{ext}") for kind, ext in
                 (("bitmap", "bitmap.bmp"), ("dib", "dib"), ("png", "png"))}
        for path in files.values():
            path.unlink(missing_ok=True)
        code, out = self.bed.wintool("clipboard-formats", "Z:" + str(prefix))
        self.assertEqual(code, 0, out)
        offered = out.strip().split()[1:]
        got = {}
        if files["bitmap"].is_file():
            got["bitmap"] = Picture.from_bmp(files["bitmap"].read_bytes())
        if files["dib"].is_file():
            dib = files["dib"].read_bytes()
            fields = struct.unpack_from("<IiiHHIIiiII", dib, 0)
            header = dict(zip(("size", "width", "height", "planes", "bits", "compression",
                               "image_size", "x_pels_per_metre", "y_pels_per_metre",
                               "colours_used", "colours_important"), fields))
            as_file = b"BM" + struct.pack("<IHHI", 14 + len(dib), 0, 0, 14 + header["size"]) + dib
            got["dib"] = header, Picture.from_bmp(as_file)
        if files["png"].is_file():
            got["png"] = files["png"].read_bytes()
        return offered, got

    def assert_picture_in_every_format(self, expected, what):
        """The clipboard offers the bitmap, a 24-bit BI_RGB DIB at the screen's
        96 DPI (3780 pixels a metre) and a PNG, each `expected` exactly."""
        from test_release import png_picture
        offered, got = self.clipboard_formats()
        for name in ("2", "8", "PNG"):  # CF_BITMAP, CF_DIB and the registered "PNG"
            self.assertIn(name, offered, f"{what}: the clipboard offers {offered}")
        self.assertEqual(set(got), {"bitmap", "dib", "png"}, what)
        header, dib = got["dib"]
        self.assertEqual((header["size"], header["planes"], header["bits"], header["compression"],
                          header["x_pels_per_metre"], header["y_pels_per_metre"]),
                         (40, 1, 24, 0, 3780, 3780),
                         f"{what}: the DIB's header size, planes, bits, compression, resolution")
        self.assert_picture(expected, got["bitmap"], what + " (bitmap)")
        self.assert_picture(expected, dib, what + " (DIB)")
        self.assert_picture(expected, png_picture(got["png"]), what + " (PNG)")

    def clipboard_text(self):
        """The text the X side gets from the clipboard (Wine exports it)."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                env=self.bed.env_x(), capture_output=True, timeout=30)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None

    def assert_picture(self, expected, got, what):
        diff = expected.differences(got)
        if diff is not None:
            name = f"{self.id()}-{what}".replace(" ", "-")
            shown = self.bed.save_png(got, name + "-got")
            wanted = self.bed.save_png(expected, name + "-expected")
            self.fail(f"{what}: {diff}; got {shown}, expected {wanted}")

    def copied_selection(self, start, moves):
        """Drags, releases, presses Ctrl+C; the clipboard picture after the end."""
        proc, window = self.start()
        self.drag(start, moves)
        self.copy(window)
        self.finish(proc, 0)
        picture, info = self.clipboard_picture()
        self.assertIsNotNone(picture, f"no bitmap on the clipboard after the end: {info}")
        return picture



class ClipboardCase(ClipboardBed):
    def test_selected_rectangle_is_copied_and_outlives_the_program(self):
        """Through the Linux launcher, whose keeper holds the picture once Wine's
        processes are gone (Wine's own hold of it ends a moment after them),
        the pasted picture is the frozen screen's rectangle."""
        from test_release import keeper_processes, png_picture, wait_until_wine_is_gone
        bed = self.bed
        root = Path(__file__).resolve().parents[2]
        w, h = self.SIZE
        drags = [  # press, moves (the last one ends the rectangle)
            ("down right, odd width", (100, 60), [(300, 200), (401, 217)]),
            ("up left", (900, 700), [(1000, 740), (650, 400), (613, 389)]),
            ("up right, one row", (20, 500), [(200, 300), (333, 499)]),
            ("to the far corner", (0, 0), [(700, 400), (w - 1, h - 1)]),
        ]
        self.addCleanup(lambda: [os.kill(pid, 9) for pid in keeper_processes(bed.display)])
        for what, start, moves in drags:
            with self.subTest(what):
                bed.reset()
                prefix().stop_server(bed.env)  # Wine's processes end as after a user's run
                launcher = Process(["bash", "scripts/run.sh"], bed.env, "run.sh", cwd=root)
                bed.processes.append(launcher)
                window = self.launcher_window(launcher)
                bed.set_root(bed.picture.inverted())
                self.drag(start, moves)
                self.copy(window)
                self.assertEqual(bed.wait_exit(launcher, 120), 0, launcher.err_path.read_text())
                wait_until_wine_is_gone()
                x, y, cw, ch = expected_rectangle(start, moves[-1])
                for target, read in (("image/png", png_picture), ("image/bmp", Picture.from_bmp)):
                    pasted = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                                            env=bed.env_x(), capture_output=True, timeout=60).stdout
                    self.assertTrue(pasted, f"nothing to paste as {target} once Wine is gone")
                    if target == "image/png":
                        self.assertNotEqual(first_deflate_block_type(pasted), 0,
                                            "the PNG pasted is not the program's compressed one "
                                            "but one of stored blocks made from the BMP")
                    self.assert_picture(bed.picture.crop(x, y, cw, ch), read(pasted),
                                        f"{what} ({target})")

    def launcher_window(self, launcher):
        """The capture window that run.sh's program shows (it covers the screen)."""
        full = (0, 0, self.bed.width, self.bed.height)
        deadline = time.monotonic() + 240  # the launcher may build first
        while True:
            shown = [w for w in self.bed.windows() if w.viewable and not w.input_only
                     and w.geometry == full]
            if shown:
                return shown[0]
            self.assertTrue(launcher.running(), f"run.sh ended with {launcher.popen.returncode}")
            self.assertLess(time.monotonic(), deadline, "no capture window from run.sh")
            time.sleep(0.2)

    def test_the_copy_offers_a_bitmap_a_dib_and_a_png_each_the_selection(self):
        start, moves = (140, 90), [(600, 500), (1077, 641)]
        proc, window = self.start()
        self.drag(start, moves)
        self.copy(window)
        self.finish(proc, 0)
        x, y, cw, ch = expected_rectangle(start, moves[-1])
        self.assert_picture_in_every_format(self.bed.picture.crop(x, y, cw, ch), "after the end")

    def test_copy_and_save_of_one_selection_give_the_same_pixels(self):
        start, moves = (1200, 80), [(1100, 300), (1077, 263)]
        copied = self.copied_selection(start, moves)

        desktop = self.bed.desktop_dir()
        before = set(desktop.iterdir())
        self.bed.reset()
        proc, window = self.start()
        self.drag(start, moves)
        self.bed.focus(window)
        self.bed.key("Return")
        self.assertEqual(self.bed.wait_exit(proc, 90), 0, "exit code after Enter")
        saved = sorted(set(desktop.iterdir()) - before)
        self.assertEqual(len(saved), 1, f"Enter must save one file on the desktop: {saved}")
        self.addCleanup(saved[0].unlink)
        self.assert_picture(Picture.from_bmp(saved[0].read_bytes()), copied,
                            "clipboard against the saved file")

    def test_clipboard_held_by_another_program(self):
        bed = self.bed
        cases = [  # how long the other program keeps it open, exit code, copied
            ("past the retries", 4000, 1, False),
            ("briefly", 300, 0, True),
        ]
        start, moves = (500, 100), [(700, 300), (757, 331)]
        x, y, cw, ch = expected_rectangle(start, moves[-1])
        for what, hold_ms, code, copied in cases:
            with self.subTest(what):
                bed.reset()
                self.assertEqual(bed.wintool("set-clipboard-text", EARLIER_TEXT)[0], 0)
                self.assertEqual(self.clipboard_text(), EARLIER_TEXT,
                                 "the earlier text is not readable from the X side")
                proc, window = self.start()
                self.drag(start, moves)
                holder = bed.start_wintool("hold-clipboard", hold_ms)
                self.wait_open(holder)
                self.copy(window)
                self.finish(proc, code)
                self.assertEqual(bed.wait_exit(holder, 60), 0, holder.output())
                picture, info = self.clipboard_picture()
                if copied:
                    self.assertIsNotNone(picture, f"no bitmap on the clipboard: {info}")
                    self.assert_picture(bed.picture.crop(x, y, cw, ch), picture, what)
                else:
                    self.assertIsNone(picture, f"a failed copy left a bitmap: {info}")
                    offered, got = self.clipboard_formats()
                    self.assertEqual(got, {}, f"a failed copy left a picture: {offered}")
                    self.assertEqual(self.clipboard_text(), EARLIER_TEXT,
                                     "a failed copy changed the clipboard's text")

    def wait_open(self, holder):
        # Polled closely: the brief hold must still be open when Ctrl+C arrives.
        deadline = time.monotonic() + 60
        while "open" not in holder.output():
            self.assertTrue(holder.running() and time.monotonic() < deadline,
                            f"the holder did not open the clipboard: {holder.output()!r}")
            time.sleep(0.005)

    def test_copy_before_any_drag_is_the_offered_whole_screen(self):
        # No window of another program is on this screen: the whole of the
        # frozen picture is offered, never one pixel of button face.
        proc, window = self.start()
        self.copy(window)
        self.finish(proc, 0)
        picture, info = self.clipboard_picture()
        self.assertIsNotNone(picture, f"no bitmap on the clipboard: {info}")
        self.assert_picture(self.bed.picture, picture, "before any drag")

    def test_copy_during_a_drag_holds_the_frozen_pixels_without_the_outline(self):
        # The outline follows the pointer over the picture on the screen only:
        # the copy holds none of it, neither of the last move nor of the
        # earlier ones.
        start, moves = (1000, 600), [(1200, 700), (980, 590), (871, 529)]
        proc, window = self.start()
        self.drag(start, moves, release=False)
        self.copy(window)
        self.finish(proc, 0)
        picture, info = self.clipboard_picture()
        self.assertIsNotNone(picture, f"no bitmap on the clipboard: {info}")
        x, y, cw, ch = expected_rectangle(start, moves[-1])
        self.assert_picture(self.bed.picture.crop(x, y, cw, ch), picture, "during a drag")


if __name__ == "__main__":
    unittest.main()
