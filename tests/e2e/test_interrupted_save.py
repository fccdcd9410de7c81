"""Saves cut short: the program killed at moments during a full-screen save
leaves every earlier file as it was, a saved picture only when it is
complete, and nothing a user sees; a later save clears away what the killed
ones left once it is old, and nothing else: not a link, not a file with a
second name, not a user's file of that name, not one that a Wine program
under another Wine server writes. A Save as into a folder whose path is
close to the old path length limit writes the file."""

import glob
import os
import re
import shutil
import subprocess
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

# Older than the age at which the program takes a leftover for one that no
# save still writes (ten minutes).
OLD = 3600


def age(path, seconds=OLD):
    """Sets the times of `path` itself (a link, not what it points at) back."""
    then = time.time() - seconds
    os.utime(path, (then, then), follow_symlinks=False)


def stored_hidden(path):
    """Whether Wine stores the file as hidden: it keeps a file's DOS
    attributes in an extended attribute, as "0x" and hex digits."""
    try:
        value = os.getxattr(path, "user.DOSATTRIB")
    except OSError:
        return False
    try:
        return bool(int(value.split(b"\0")[0].decode(), 16) & 2)
    except ValueError:
        return False


def foreign_prefix():
    """A second Wine prefix of its own, and so a second Wine server, made
    without booting: the drives and Wine's own DLLs are all a console
    program needs. Its processes see the same Linux files as the run's
    prefix, but not the files the run's server holds open."""
    path = bedlib.work_dir() / "prefix-foreign"
    system = path / "drive_c" / "windows" / "system32"
    if not system.is_dir():
        dlls = next(d for d in glob.glob("/usr/lib/*/wine/x86_64-windows") +
                    glob.glob("/usr/lib/wine/x86_64-windows") if os.path.isdir(d))
        system.mkdir(parents=True)
        for dll in os.listdir(dlls):
            os.symlink(os.path.join(dlls, dll), system / dll)
        (path / "dosdevices").mkdir()
        os.symlink("../drive_c", path / "dosdevices" / "c:")
        os.symlink("/", path / "dosdevices" / "z:")
        (path / ".update-timestamp").write_text("disable")  # no boot, ever
    return path


def windows_path(path):
    """The name of a Linux path on Wine's drive Z:."""
    return "Z:" + str(path).replace("/", "\\")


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
        there as it was; a new date-time file is the complete picture; any other file
        is hidden both to Linux (a leading dot) and to Wine. Returns the name
        of the saved picture or None, and the leftover names."""
        rect = rectangle(self.POINTS)
        saved, strays = [], []
        names = self.desktop_names()
        self.assertLessEqual(set(old), set(names), f"{what}: an earlier file is gone")
        for name in names:
            path = self.desktop / name
            if name in old:
                # A default save never replaces a file.
                self.assertEqual(path.read_bytes(), old[name],
                                 f"{what}: the earlier file {name} changed")
            elif DATE_TIME_NAME.match(name):
                self.assert_picture_file(path, rect)
                saved.append(name)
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
        if proc.running():
            shot = self.bed.save_png(self.bed.screenshot(), self.id() + "-no-temporary-file")
            self.fail(f"no temporary file showed up in the desktop folder within {timeout} s; "
                      f"it holds {self.desktop_names()}; the screen is in {shot}")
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
                # has to take a numbered one beside them.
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
        # A leftover is removed once no save can still be writing it.
        for name in self.temporary_files():
            age(self.desktop / name)
        proc, window = self.select(self.POINTS)
        since = time.time()
        self.press_key(window, "Return")
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        saved, strays = self.assert_only_hidden_leftovers(old, desktop_windows, "the next save")
        # A kill in the instant between making the file and storing its
        # hidden mark, or between clearing the mark from the complete picture
        # and naming it, or between naming it and dropping the temporary
        # name, leaves a file the program cannot tell for its own: it stays.
        marked = [n for n in strays if stored_hidden(self.desktop / n)
                  and os.stat(self.desktop / n).st_nlink == 1]
        self.assertEqual(marked, [], "the next save left these leftovers of its own")
        if strays:
            print(f"\n    left as not surely the program's: {strays}")
        self.assertIsNotNone(saved, "the next save wrote no picture")
        unnumbered = re.sub(r" \(\d+\)(?=\.jpg$)", "", saved)
        self.assertIn(unnumbered, test_save.default_names_between(since, time.time()),
                      f"the next save wrote {saved}")
        self.assertEqual(self.hidden_in_wine(desktop_windows), set(strays),
                         "hidden files are left in the desktop folder")

    def leftover_of_a_killed_save(self, attempts=6):
        """Kills saves at half of their write until one leaves its
        temporary file behind; the leftover's name."""
        _, _, w, h = rectangle(self.POINTS)
        total = 54 + (w * 3 + 3) // 4 * 4 * h
        for _ in range(attempts):
            self.bed.reset()
            before = self.temporary_files()
            proc, window = self.select(self.POINTS)
            self.press_key(window, "Return")
            landed = self.kill_at_share(proc, before, total, 0.5)
            proc.kill()
            for name in self.desktop_names():  # a save that was over first
                if DATE_TIME_NAME.match(name):
                    (self.desktop / name).unlink()
            if landed:
                deadline = time.monotonic() + 3
                while time.monotonic() < deadline:
                    new = self.temporary_files() - before
                    if new:
                        return new.pop()
                    time.sleep(0.05)
        self.fail(f"no kill in {attempts} saves left a temporary file")

    def hold_from_another_server(self, path):
        """A Wine program under a second Wine server opens `path` for
        writing, sharing nothing, adds a byte and keeps it open."""
        env = dict(self.bed.env, WINEPREFIX=str(foreign_prefix()))
        holder = bedlib.Process([bedlib.WINE, windows_path(bedlib.program("wintool.exe")),
                                 "hold-file", windows_path(path), "600"], env, "wintool-foreign")
        self.bed.processes.append(holder)
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=env, timeout=60,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(holder.wait_output("held", 60), f"the holder said {holder.output()!r}")
        return holder

    def test_a_later_save_removes_old_leftovers_of_its_own_and_nothing_else(self):
        elsewhere = self.desktop.parent / "elsewhere"
        shutil.rmtree(elsewhere, ignore_errors=True)
        elsewhere.mkdir()
        self.addCleanup(shutil.rmtree, elsewhere, True)
        self.addCleanup(self.clean_desktop)  # its links first, while they lead somewhere
        names = [self.leftover_of_a_killed_save() for _ in range(7)]
        # The one to be removed must carry the program's mark: a kill at the
        # instant before the mark is stored leaves a file nobody can tell for
        # the program's own (a case of its own, above).
        for _ in range(6):
            if any(stored_hidden(self.desktop / n) for n in names):
                break
            names.append(self.leftover_of_a_killed_save())
        marked = next(n for n in names if stored_hidden(self.desktop / n))
        names.remove(marked)
        names.insert(1, marked)
        names = names[:7]
        # Each of those saves began with a clean-up: the fresh leftovers stay.
        self.assertEqual([n for n in names if not (self.desktop / n).exists()], [],
                         "a save removed fresh leftovers of earlier ones")
        fresh, old, linked_away, linked_to_document, second_name, users, held = names
        self.bed.reset()

        # What must be there after the save, by path, with its bytes.
        kept = {}
        age(self.desktop / old)
        # A link to a leftover of the program's own, moved to another folder;
        # and, as in a shared folder, a link to a user's document.
        os.rename(self.desktop / linked_away, elsewhere / linked_away)
        age(elsewhere / linked_away)
        os.symlink(elsewhere / linked_away, self.desktop / linked_away)
        document = elsewhere / "document.txt"
        document.write_bytes(b"a user's document elsewhere")
        age(document)
        (self.desktop / linked_to_document).unlink()
        os.symlink(document, self.desktop / linked_to_document)
        os.link(self.desktop / second_name, elsewhere / "second name")
        # A user's own file of exactly a leftover's name, and of the name
        # pattern alone.
        (self.desktop / users).unlink()
        (self.desktop / users).write_bytes(b"a user's own file")
        own_pattern = self.desktop / ".capture-unsaved-0000000000000001.tmp"
        own_pattern.write_bytes(b"a user's own file too")
        for path in (self.desktop / n for n in (linked_away, linked_to_document, second_name,
                                                users, held)):
            age(path)
        age(own_pattern)
        self.hold_from_another_server(self.desktop / held)
        for path in [self.desktop / n for n in names if n != old] + [
                elsewhere / linked_away, document, elsewhere / "second name", own_pattern]:
            kept[path] = path.read_bytes()

        proc, window = self.select(self.POINTS)
        since = time.time()
        self.press_key(window, "Return")
        self.assertEqual(self.bed.wait_exit(proc), 0, "exit code after a save")
        self.assertFalse(os.path.lexists(self.desktop / old), "the old leftover stayed")
        for path, data in kept.items():
            with self.subTest(str(path.relative_to(self.desktop.parent))):
                self.assertTrue(os.path.lexists(path), "removed")
                self.assertEqual(path.read_bytes(), data, "changed")
        for name in (linked_away, linked_to_document):
            self.assertTrue((self.desktop / name).is_symlink(), f"the link {name} is gone")
        self.assertEqual(os.stat(elsewhere / "second name").st_nlink, 2,
                         "the file with a second name lost one")
        saved = [n for n in self.desktop_names() if DATE_TIME_NAME.match(n)]
        self.assertEqual(len(saved), 1, f"pictures saved: {saved}")
        self.assertIn(saved[0], test_save.default_names_between(since, time.time()))
        self.assert_picture_file(self.desktop / saved[0], rectangle(self.POINTS))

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
