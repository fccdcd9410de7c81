"""Saves cut short: the program killed at moments during a full-screen save
leaves every earlier file as it was, a saved picture only when it is
complete, and nothing a user sees; the next save clears away what the killed
ones left. A Save as into a folder whose path is close to the old path length
limit writes the file."""

import os
import re
import shutil
import time
import unittest

import bed as bedlib
import test_save
from test_save import default_name, rectangle

TEMPORARY = re.compile(r"^\.capture-unsaved-[0-9A-F]{16}\.tmp$")
DATE_TIME_NAME = re.compile(r"^\d{4}年\d{1,2}月\d{1,2}日.*\.jpg$")
# When the killer strikes: a time after Enter, or the share of the picture's
# bytes that the temporary file holds. The write of some 25 MB lasts only a
# few milliseconds, so the file's own size is the one clock fine enough.
KILLS = [("after Enter", 0.0), ("after Enter", 0.08),
         ("when the temporary file appeared", 0.0),
         ("when the temporary file held a quarter of the picture", 0.25),
         ("when the temporary file held half of the picture", 0.5),
         ("when the temporary file held three quarters of the picture", 0.75),
         ("when the temporary file held the whole picture", 1.0)]

class InterruptedSave3840x2160(test_save.SaveCase):
    SIZE = (3840, 2160)
    POINTS = [(4, 3), (2000, 1000), (3833, 2151)]

    def hidden_in_wine(self, folder_windows):
        """The names in the folder that Wine reports hidden (attrib's H)."""
        proc = self.bed.run_wine("attrib", folder_windows + "*", name="attrib")
        self.assertEqual(self.bed.wait_exit(proc), 0, f"attrib: {proc.output()!r}")
        hidden = set()
        for line in proc.output().splitlines():
            found = re.match(r"^([A-Z ]*?)\s*([A-Za-z]:\\.*)$", line.rstrip("\r"))
            if found and "H" in found[1]:
                hidden.add(found[2].rsplit("\\", 1)[1])
        return hidden

    def assert_only_hidden_leftovers(self, old, desktop_windows, what):
        """Checks the desktop folder: every file in `old` (name: bytes) is
        there as it was, or, for a date-time name, replaced by the complete
        picture; a new date-time file is the complete picture; any other file
        is hidden both to Linux (a leading dot) and to Wine. Returns the name
        of the saved picture or None, and the leftover names."""
        rect = rectangle(self.POINTS)
        saved, strays = [], []
        names = self.desktop_names()
        self.assertLessEqual(set(old), set(names), f"{what}: an earlier file is gone")
        for name in names:
            path = self.desktop / name
            if name in old and path.read_bytes() == old[name]:
                continue
            if DATE_TIME_NAME.match(name):
                self.assert_picture_file(path, rect)
                saved.append(name)
            elif name in old:
                self.fail(f"{what}: the earlier file {name} changed")
            else:
                strays.append(name)
        self.assertLessEqual(len(saved), 1, f"{what}: more than one picture saved: {saved}")
        visible = [n for n in strays if not n.startswith(".")]
        self.assertEqual(visible, [], f"{what}: files left in sight on Linux")
        if strays:
            hidden = self.hidden_in_wine(desktop_windows)
            self.assertEqual([n for n in strays if n not in hidden], [],
                             f"{what}: files Wine does not report hidden")
            self.assertEqual([n for n in strays if not TEMPORARY.match(n)], [],
                             f"{what}: files not of the program's temporary name")
        return (saved[0] if saved else None), strays

    def temporary_files(self):
        return {n for n in os.listdir(self.desktop) if TEMPORARY.match(n)}

    def kill_at_share(self, proc, before, total, share, timeout=30):
        """Kills `proc` as soon as a temporary file not in `before` holds
        `share` of `total` bytes, watching without a pause. True when it did;
        False when the save was over first (its file came and went)."""
        deadline = time.monotonic() + timeout
        seen = False
        while proc.running() and time.monotonic() < deadline:
            new = self.temporary_files() - before
            if seen and not new:
                return False
            for name in new:
                seen = True
                try:
                    size = os.stat(self.desktop / name).st_size
                except FileNotFoundError:
                    continue
                if size >= share * total:
                    proc.kill()
                    return True
        self.assertFalse(proc.running(), "no temporary file showed up in the desktop folder")
        return False

    def test_a_killed_save_leaves_earlier_files_and_nothing_in_sight(self):
        code, desktop_windows = self.bed.wintool("desktop")
        self.assertEqual(code, 0, desktop_windows)
        desktop_windows = desktop_windows.strip()
        if not desktop_windows.endswith("\\"):
            desktop_windows += "\\"
        old = {"kept.bmp": b"BM an earlier picture " + bytes(range(256)) * 64}
        (self.desktop / "kept.bmp").write_bytes(old["kept.bmp"])
        _, _, w, h = rectangle(self.POINTS)
        total = 54 + (w * 3 + 3) // 4 * 4 * h
        outcomes = []
        for when, at in KILLS:
            what = f"killed {at * 1000:.0f} ms {when}" if when == "after Enter" else f"killed {when}"
            with self.subTest(what):
                self.bed.reset()
                before = self.temporary_files()
                proc, window = self.select(self.POINTS)
                # Earlier files at every name the save may choose, so that it
                # replaces one of them.
                now = int(time.time())
                for second in range(now - 1, now + 8):
                    name = default_name(time.localtime(second))
                    if name not in old:
                        old[name] = f"an earlier file named {name}".encode()
                        (self.desktop / name).write_bytes(old[name])
                self.press_key(window, "Return")
                if when == "after Enter":
                    time.sleep(at)
                    proc.kill()
                elif not self.kill_at_share(proc, before, total, at):
                    what += " (the save was over first)"
                    proc.kill()
                time.sleep(0.3)  # the Wine server closes what the process held
                saved, strays = self.assert_only_hidden_leftovers(old, desktop_windows, what)
                if saved:
                    old[saved] = (self.desktop / saved).read_bytes()
                outcomes.append((what, len(set(strays) - before), saved is not None))
        print("\n    kills: " + "; ".join(
            f"{what}: {left} left, {'saved' if saved else 'not saved'}"
            for what, left, saved in outcomes))
        self.assertTrue(any(left for _, left, _ in outcomes),
                        "no kill landed during a write: nothing was tested")

        self.bed.reset()
        proc, window = self.select(self.POINTS)
        since = time.time()
        self.press_key(window, "Return")
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        saved, strays = self.assert_only_hidden_leftovers(old, desktop_windows, "the next save")
        self.assertEqual(strays, [], "the next save left these")
        self.assertIsNotNone(saved, "the next save wrote no picture")
        self.assertTrue(saved in old or saved in test_save.default_names_between(
            since, time.time()), f"the next save wrote {saved}")
        self.assertEqual(self.hidden_in_wine(desktop_windows), set(),
                         "hidden files are left in the desktop folder")

    def test_save_as_into_a_folder_of_248_characters(self):
        drive = bedlib.prefix().path / "drive_c"
        top = "e2e-long-folder"
        self.addCleanup(shutil.rmtree, drive / top, True)
        windows, linux = "C:\\" + top, drive / top
        while 248 - len(windows) > 61:
            windows, linux = windows + "\\" + "d" * 50, linux / ("d" * 50)
        last = "e" * (248 - len(windows) - 1)
        windows, linux = windows + "\\" + last, linux / last
        self.assertEqual(len(windows), 248)
        linux.mkdir(parents=True)
        typed = windows + "\\long.bmp"  # 257 characters, one file name short of 260
        points = [(300, 200), (900, 700), (777, 555)]
        proc, window = self.select(points)
        dialog = self.open_save_as(proc, window, points[-1])
        self.enter_file_name(dialog, typed)
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after Save as")
        self.assertEqual(sorted(os.listdir(linux)), ["long.bmp"])
        self.assert_picture_file(linux / "long.bmp", rectangle(points))


if __name__ == "__main__":
    unittest.main()
