"""The release as a user gets it: the zip's content, the version information
and icon that Explorer shows, the unzipped program started and ended with Esc;
the Linux launcher, scripts/run.sh, keeping a copied picture on the X clipboard
after the program and Wine are gone, and showing one capture when there is no
display."""

import os
import re
import struct
import subprocess
import sys
import time
import unicodedata
import unittest
import zipfile
import zlib
from pathlib import Path

from bed import Picture, Process, prefix, work_dir, windows_build
from pe_resources import icon_sizes, version_info
from test_clipboard import expected_rectangle
from test_startup import ScreenCase

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from sample_desktop import sample_desktop  # noqa: E402

GREEN = (0, 255, 0)


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(capture VERSION (\d+)\.(\d+)\.(\d+)", text).groups()


def project_copyright():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r'set\(CAPTURE_COPYRIGHT "([^"]*)"\)', text)[1]


def png_picture(data):
    """An 8-bit RGB PNG without interlace, any filter, as a Picture."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"not a PNG: {data[:16]!r}")
    at, idat, header = 8, b"", None
    while at < len(data):
        size, = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + size]
        if struct.unpack_from(">I", data, at + 8 + size)[0] != zlib.crc32(kind + body):
            raise ValueError(f"bad CRC in {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + size
    w, h, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 2, 0):
        raise ValueError(f"PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    raw, stride, rows, previous = zlib.decompress(idat), w * 3, [], bytes(w * 3)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return Picture(w, h, b"".join(rows))


def bmp_picture(data):
    """A BMP as Wine puts it on the X clipboard (32-bit with colour masks) or
    a 24-bit one, as a Picture."""
    if data[:2] != b"BM" or struct.unpack_from("<H", data, 28)[0] != 32:
        return Picture.from_bmp(data)
    offset, = struct.unpack_from("<I", data, 10)
    w, h, _, _, compression = struct.unpack_from("<iiHHI", data, 18)
    masks = struct.unpack_from("<III", data, 54) if compression == 3 else (0xFF0000, 0xFF00, 0xFF)
    if masks != (0xFF0000, 0xFF00, 0xFF):
        raise ValueError(f"32-bit BMP with colour masks {masks}")
    rows = []
    for row in range(abs(h)):
        src = row if h < 0 else abs(h) - 1 - row
        line = data[offset + src * w * 4:offset + (src + 1) * w * 4]
        rgb = bytearray(w * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(bytes(rgb))
    return Picture(w, abs(h), b"".join(rows))


class ReleasePackageCase(ScreenCase):
    SIZE = (1366, 768)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.version = ".".join(project_version())
        package = windows_build() / f"capture-{cls.version}-win64.zip"
        if not package.is_file():
            raise FileNotFoundError(f"{package} is missing: build the package target "
                                    "(cmake --build build/windows --target package)")
        cls.unpacked = work_dir() / "release"
        with zipfile.ZipFile(package) as archive:
            cls.names = sorted(archive.namelist())
            archive.extractall(cls.unpacked)
        cls.top = cls.unpacked / f"capture-{cls.version}-win64"

    def notepad_lines(self, name):
        """The lines of a text of the zip as Notepad reads it: UTF-8 by its
        byte-order mark, lines ended by CRLF; checked to hold no Markdown and
        to fit an 80-column window."""
        data = (self.top / name).read_bytes()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"), f"{name}: no UTF-8 byte-order mark")
        text = data[3:].decode("utf-8")
        self.assertTrue(text.endswith("\r\n"), f"{name}: the last line has no CRLF")
        lines = text[:-2].split("\r\n")
        for number, line in enumerate(lines, 1):
            where = f"{name}, line {number}: {line!r}"
            self.assertNotIn("\n", line, f"{where}: a line end without CR")
            self.assertNotIn("\r", line, f"{where}: a CR without LF")
            self.assertFalse(line.lstrip().startswith("#"), f"{where}: a Markdown heading")
            self.assertNotRegex(line, r"^\s*\|.*\|\s*$", f"{where}: a Markdown table row")
            self.assertNotRegex(line, r"\]\(|\*\*|`", f"{where}: a link, emphasis or code")
            columns = sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)
            self.assertLessEqual(columns, 80, f"{where}: wider than 80 columns")
        return lines

    def test_zip_holds_the_program_the_guide_and_a_readme(self):
        top = f"capture-{self.version}-win64/"
        self.assertEqual(self.names, [top + "capture.exe", top + "readme.txt", top + "user-guide.txt"])

    def test_guide_is_plain_text_with_every_word_of_the_markdown_guide(self):
        text = "\n".join(self.notepad_lines("user-guide.txt"))
        markdown = (ROOT / "docs" / "user-guide.md").read_text(encoding="utf-8")
        # The words only: what is left of the Markdown once its syntax and
        # the anchors its links lead to are gone.
        words = lambda s: re.sub(r"[\W_]", "", s)
        self.assertEqual(words(text), words(re.sub(r"\]\(#[^)]*\)", "", markdown)))
        # The notices quoted as the program shows them, their five spaces kept.
        self.assertIn('"     图片储存路径：文件已保存至剪贴板"', text)
        self.assertIn('"     图片保存失败："', text)

    def test_readme_tells_what_it_is_how_to_start_it_and_where_pictures_go(self):
        lines = self.notepad_lines("readme.txt")
        self.assertIn(f"capture {self.version}", lines)
        for heading in ("它做什么", "用快捷键启动", "图片去了哪里",
                        "What it does", "Starting it from a shortcut key", "Where pictures go"):
            self.assertIn(heading, lines)
        text = "\n".join(lines)
        for words in ("Ctrl+Alt+A", "桌面文件夹", "into the desktop folder", "剪贴板", "user-guide.txt"):
            self.assertIn(words, text)

    def test_program_shows_its_version_and_icon(self):
        data = (self.top / "capture.exe").read_bytes()
        info = version_info(data)
        numbers = tuple(int(n) for n in project_version()) + (0,)
        self.assertEqual(info["FileVersion"], numbers)
        self.assertEqual(info["ProductVersion"], numbers)
        strings = info["strings"]
        self.assertEqual(strings.get("ProductName"), "capture")
        self.assertEqual(strings.get("FileVersion"), self.version)
        self.assertEqual(strings.get("ProductVersion"), self.version)
        self.assertEqual(strings.get("OriginalFilename"), "capture.exe")
        self.assertEqual(strings.get("LegalCopyright"), project_copyright())
        self.assertTrue(strings.get("FileDescription"))
        self.assertEqual(icon_sizes(data), [(n, n, 32) for n in (16, 24, 32, 48, 256)])

    def test_unzipped_program_starts_and_ends_with_esc(self):
        proc = self.bed.start_capture(self.top / "capture.exe")
        window = self.bed.wait_for_window(proc)
        self.assertEqual(window.geometry, (0, 0, *self.SIZE))
        self.bed.focus(window)
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(proc, 60), 0)


def keeper_processes(display):
    """Pids of clipboard keepers on `display` (the launcher's helpers)."""
    keeper = (ROOT / "build" / "tools" / "clipboard_keeper").resolve()
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if Path(os.readlink(entry / "exe")) != keeper:
                continue
            environ = (entry / "environ").read_bytes().split(b"\0")
        except OSError:
            continue
        if f"DISPLAY={display}".encode() in environ:
            found.append(int(entry.name))
    return found


def processes_with(env_entry):
    """Pids of the processes whose environment holds `env_entry` (b"K=V")."""
    found = set()
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if env_entry in (entry / "environ").read_bytes().split(b"\0"):
                    found.add(int(entry.name))
            except OSError:
                pass
    return found - {os.getpid()}


def wine_processes():
    """Pids of the run's Wine processes (programs, services, the server)."""
    found = set()
    for pid in processes_with(f"WINEPREFIX={prefix().path}".encode()):
        try:
            if "wine" in os.readlink(f"/proc/{pid}/exe"):
                found.add(pid)
        except OSError:
            pass
    return found


def wait_until_wine_is_gone(timeout=60):
    """Waits until Wine's processes, and with them Wine's hold of the X
    clipboard, are gone."""
    deadline = time.monotonic() + timeout
    while wine_processes():
        if time.monotonic() > deadline:
            raise AssertionError(f"Wine's processes {sorted(wine_processes())} are still "
                                 f"there {timeout} s after the program's end")
        time.sleep(0.1)


class LauncherClipboardCase(ScreenCase):
    """Drag, Ctrl+C through scripts/run.sh on the bed's screen."""

    SIZE = (1366, 768)

    def x_clipboard(self, target):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                                env=self.bed.env_x(), capture_output=True, timeout=30)
        return result.stdout if result.returncode == 0 else None

    def copy_text(self, text):
        """Another program copies text: xclip, serving one paste."""
        subprocess.run(["xclip", "-selection", "clipboard", "-loops", "1", "-i"],
                       input=text.encode(), env=self.bed.env_x(), timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    def stop_keepers(self):
        for pid in keeper_processes(self.bed.display):
            os.kill(pid, 9)

    def launch(self):
        """run.sh on the bed's screen, with no persistent wineserver: Wine's
        processes, and with them Wine's hold of the clipboard, end as they do
        after a user's run. The launcher and its capture window."""
        bed = self.bed
        self.addCleanup(self.stop_keepers)
        prefix().stop_server(bed.env)
        launcher = Process(["bash", "scripts/run.sh"], bed.env, "run.sh", cwd=ROOT)
        bed.processes.append(launcher)
        deadline = time.monotonic() + 240  # the launcher may build first
        while not any(w.geometry == (0, 0, *self.SIZE) for w in bed.windows()
                      if w.viewable and not w.input_only):
            self.assertTrue(launcher.running(), f"run.sh ended with {launcher.popen.returncode}")
            self.assertLess(time.monotonic(), deadline, "no capture window from run.sh")
            time.sleep(0.2)
        window = next(w for w in bed.windows() if w.viewable and not w.input_only
                      and w.geometry == (0, 0, *self.SIZE))
        return launcher, window

    def test_a_copied_colour_outlives_the_program(self):
        bed = self.bed
        launcher, window = self.launch()
        at = (640, 333)
        bed.move(*at)
        time.sleep(0.3)
        bed.focus(window)
        bed.xdotool("key", "c")
        self.assertEqual(bed.wait_exit(launcher, 120), 0,
                         f"run.sh's exit code after C: {launcher.output()}")
        wait_until_wine_is_gone()
        r, g, b = bed.picture.pixel(*at)
        self.assertEqual(self.x_clipboard("UTF8_STRING"), f"#{r:02X}{g:02X}{b:02X}".encode())

    def test_copied_picture_outlives_the_program_until_something_else_is_copied(self):
        bed = self.bed
        launcher, window = self.launch()
        start, moves = (300, 200), [(500, 350), (701, 467)]
        bed.drag([start, *moves])
        bed.focus(window)
        bed.xdotool("key", "ctrl+c")
        self.assertEqual(bed.wait_exit(launcher, 120), 0, "run.sh's exit code after Ctrl+C")

        wait_until_wine_is_gone()
        x, y, w, h = expected_rectangle(start, moves[-1])
        expected = bed.picture.crop(x, y, w, h)
        targets = (self.x_clipboard("TARGETS") or b"").decode().split()
        self.assertIn("image/png", targets)
        self.assertIn("image/bmp", targets)
        for got, what in ((png_picture(self.x_clipboard("image/png") or b""), "image/png"),
                          (bmp_picture(self.x_clipboard("image/bmp") or b""), "image/bmp")):
            diff = expected.differences(got)
            self.assertIsNone(diff, f"{what} once Wine is gone: {diff}")

        self.assertTrue(keeper_processes(bed.display), "no keeper holds the clipboard")
        self.copy_text("copied after the picture")
        # xclip takes the clipboard in the background after it returns: once
        # the keeper is gone, xclip has it (and serves its one paste to us).
        deadline = time.monotonic() + 10
        while keeper_processes(bed.display) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(keeper_processes(bed.display), [],
                         "a keeper is left after another program took the clipboard")
        self.assertEqual(self.x_clipboard("UTF8_STRING"), b"copied after the picture")


class NoDisplayCase(unittest.TestCase):
    """`env -u DISPLAY bash scripts/run.sh`: one line of why, one capture, two paths."""

    def test_demonstration_capture_without_a_display(self):
        work = work_dir() / "demo"
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WINEPREFIX")}
        env.update(CAPTURE_DEMO_WORK=str(work), HOME=str(work_dir() / "demo-home"))
        result = subprocess.run(["bash", "scripts/run.sh"], cwd=ROOT, env=env,
                                capture_output=True, text=True, timeout=600)
        lines = result.stdout.splitlines()
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("No display", lines[0])
        paths = [Path(line.split(":", 1)[1].strip().split(" (")[0]) for line in lines[1:3]]
        saved, overlay = paths
        self.assertTrue(saved.is_file() and overlay.is_file(), lines)

        # The drag of the demonstration, from its own description.
        sys.path.insert(0, str(ROOT / "tools"))
        import demo_capture
        (x0, y0), (x1, y1) = demo_capture.DRAG[0], demo_capture.DRAG[-1]
        width, height = demo_capture.SIZE
        desktop = Picture(width, height, sample_desktop(width, height))
        x, y, w, h = expected_rectangle((x0, y0), (x1, y1))
        picture = Picture.from_bmp(saved.read_bytes())
        diff = desktop.crop(x, y, w, h).differences(picture)
        self.assertIsNone(diff, f"the saved picture: {diff}")
        shot = png_picture(overlay.read_bytes())
        self.assertEqual((shot.width, shot.height), (width, height))
        # A quarter down: clear of the handle in the middle of the edge.
        self.assertEqual(shot.pixel(x, y + h // 4), GREEN, "no outline on the screenshot")
        self.assertEqual(shot.pixel(x + w // 2, y + h // 2), desktop.pixel(x + w // 2, y + h // 2))


if __name__ == "__main__":
    unittest.main()
