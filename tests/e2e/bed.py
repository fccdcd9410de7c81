"""The end-to-end test bed: the real program under Wine on its own Xvfb screen.

One `Bed` is one screen of a given size, like a desktop. It starts Xvfb and a
window manager (fluxbox) on it, lays a known test picture on the root window,
runs Windows programs under Wine with a Wine prefix and a home folder of the
scratch folder's own, shared by all its beds, and drives them the way a user would:
keyboard and mouse through XTest (xdotool), the screen through XGetImage
(xbed).

Paths come from the environment (run.py sets them):
  E2E_NATIVE_BUILD   folder with xbed
  E2E_WINDOWS_BUILD  folder with capture.exe, wintool.exe and the test builds
  E2E_WORK           scratch folder (logs, pictures, prefix, home): of the
                     run, or of one of its workers
"""

import os
import pwd
import re
import select
import signal
import struct
import subprocess
import tempfile
import time
import zlib
from dataclasses import dataclass
from pathlib import Path

WINE = "/usr/lib/wine/wine64"


def native_build():
    return Path(os.environ.get("E2E_NATIVE_BUILD", "build/native")).resolve()


def windows_build():
    return Path(os.environ.get("E2E_WINDOWS_BUILD", "build/windows")).resolve()


def program(name):
    """A file of the Windows build, or a failure that says what to build."""
    path = windows_build() / name
    if not path.is_file():
        raise FileNotFoundError(f"{path} is missing: build the Windows tree first")
    return path


def work_dir():
    global _work
    if _work is None:
        given = os.environ.get("E2E_WORK")
        _work = Path(given) if given else Path(tempfile.mkdtemp(prefix="e2e-"))
        _work.mkdir(parents=True, exist_ok=True)
    return _work


_work = None

# Every log file the bed writes, in order; run.py shows the ones a failed case
# produced.
LOG_FILES = []
_log_counter = 0


def new_log(name):
    global _log_counter
    folder = work_dir() / "logs"
    folder.mkdir(exist_ok=True)
    if _log_counter == 0:
        # A later run in the same scratch folder goes on counting.
        _log_counter = len(list(folder.iterdir()))
    _log_counter += 1
    path = folder / f"{_log_counter:03d}-{name}"
    LOG_FILES.append(path)
    return path


# ---------------------------------------------------------------- pictures


@dataclass(frozen=True)
class Picture:
    width: int
    height: int
    rgb: bytes  # top row first, 3 bytes a pixel

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, w, h):
        rows = []
        for row in range(y, y + h):
            start = (row * self.width + x) * 3
            rows.append(self.rgb[start:start + w * 3])
        return Picture(w, h, b"".join(rows))

    def inverted(self):
        return Picture(self.width, self.height, bytes(255 - c for c in self.rgb))

    def ppm(self):
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb

    @staticmethod
    def from_ppm(data):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
        if not header:
            raise ValueError("not a binary P6 PPM with maxval 255")
        w, h = int(header[1]), int(header[2])
        rgb = data[header.end():header.end() + w * h * 3]
        if len(rgb) != w * h * 3:
            raise ValueError("PPM pixel data is short")
        return Picture(w, h, rgb)

    @staticmethod
    def from_bmp(data):
        """A 24-bit BI_RGB BMP, either row order."""
        if data[:2] != b"BM":
            raise ValueError("not a BMP")
        offset = struct.unpack_from("<I", data, 10)[0]
        w, h, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
        if bits != 24 or compression != 0:
            raise ValueError(f"BMP is {bits}-bit, compression {compression}")
        stride = (w * 3 + 3) & ~3
        rows = []
        for row in range(abs(h)):
            src = row if h < 0 else abs(h) - 1 - row
            line = data[offset + src * stride:offset + src * stride + w * 3]
            if len(line) != w * 3:
                raise ValueError("BMP pixel data is short")
            rgb = bytearray(line)
            rgb[0::3], rgb[2::3] = line[2::3], line[0::3]
            rows.append(bytes(rgb))
        return Picture(w, abs(h), b"".join(rows))

    def png(self):
        raw = b"".join(b"\0" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))

    def differences(self, other, limit=5):
        """None when equal, else a short account of how `other` differs."""
        if (self.width, self.height) != (other.width, other.height):
            return f"size {other.width}x{other.height}, expected {self.width}x{self.height}"
        if self.rgb == other.rgb:
            return None
        count, first = 0, []
        left, top, right, bottom = self.width, self.height, -1, -1
        a, b = memoryview(self.rgb), memoryview(other.rgb)
        row_bytes = self.width * 3
        for y in range(self.height):
            ra, rb = a[y * row_bytes:(y + 1) * row_bytes], b[y * row_bytes:(y + 1) * row_bytes]
            if ra == rb:
                continue
            for x in range(self.width):
                if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3]:
                    count += 1
                    left, right = min(left, x), max(right, x)
                    top, bottom = min(top, y), max(bottom, y)
                    if len(first) < limit:
                        first.append(f"({x},{y}) is {tuple(rb[x * 3:x * 3 + 3])}, "
                                     f"expected {tuple(ra[x * 3:x * 3 + 3])}")
        return (f"{count} pixels differ within x {left}..{right}, y {top}..{bottom}; "
                + "; ".join(first))


def test_picture(width, height):
    """A picture in which every pixel differs from its neighbours and from the
    pixel at the same place in the row above or below, so that a shift by one
    pixel, a flipped row order or lost filling bytes all show."""
    rows = []
    for y in range(height):
        g, yb = y & 255, (y >> 8) * 64
        rows.append(bytes(v for x in range(width)
                          for v in (x & 255, g, ((x >> 8) * 16 + yb + x * y) & 255)))
    return Picture(width, height, b"".join(rows))


# ---------------------------------------------------------------- processes


class Process:
    """A program started by the bed; stdout and stderr go to log files."""

    def __init__(self, args, env, name, cwd=None):
        self.name = name
        self.out_path = new_log(name + ".out")
        self.err_path = new_log(name + ".err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.popen = subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL,
                                          stdout=out, stderr=err, start_new_session=True,
                                          cwd=cwd)
        self.pid = self.popen.pid

    def output(self):
        return self.out_path.read_bytes().decode("utf-8", "replace")

    def wait_output(self, text, timeout):
        """Waits until stdout holds `text` or the program ended."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if text in self.output():
                return True
            if self.popen.poll() is not None:
                return text in self.output()
            time.sleep(0.05)
        return False

    def wait(self, timeout):
        """The exit code, or None when the program is still running."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def running(self):
        return self.popen.poll() is None

    def kill(self):
        if self.running():
            self.popen.kill()
            self.popen.wait(10)


@dataclass(frozen=True)
class XWindow:
    id: str
    viewable: bool
    input_only: bool
    x: int
    y: int
    width: int
    height: int
    border: int
    override_redirect: bool
    pid: int
    opacity: int  # _NET_WM_WINDOW_OPACITY, -1 when not set
    name: str

    @property
    def geometry(self):
        return (self.x, self.y, self.width, self.height)


@dataclass(frozen=True)
class WatchEvent:
    """One line of `xbed watch-opacity`: what happened to which window when.
    `values` holds X Y W H PID for "map" and the opacity for "opacity"."""
    ms: int
    kind: str
    id: str
    values: tuple


def watch_events(text):
    events = []
    for line in text.splitlines():
        f = line.split()
        if len(f) >= 3 and f[0].isdigit():
            events.append(WatchEvent(int(f[0]), f[1], f[2], tuple(int(v) for v in f[3:])))
    return events


def real_home():
    return Path(pwd.getpwuid(os.getuid()).pw_dir).resolve()


def check_not_in_real_home(path, scratch_home):
    """Fails when `path` lies in the real home folder, outside the scratch one."""
    path, home, scratch = path.resolve(), real_home(), scratch_home.resolve()
    in_scratch = path == scratch or scratch in path.parents
    if path == home or (home in path.parents and not in_scratch):
        raise RuntimeError(f"the Wine desktop {path} is in the real home {home}; "
                           "give the run a prefix of its own")


class WinePrefix:
    """The prefix and the home folder of the run, in its scratch folder:
    booted once, shared by all beds. Whatever runs on a bed gets the
    settings of env(): tests never write into a real home."""

    def __init__(self):
        self.path = work_dir() / "prefix"
        self.home = work_dir() / "home"
        (self.home / "Desktop").mkdir(parents=True, exist_ok=True)
        self.booted = (self.path / "system.reg").is_file()

    def env(self, display):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "WINE", "LC_", "DISPLAY", "WAYLAND", "DBUS_"))}
        env.update({
            "DISPLAY": display,
            "HOME": str(self.home),
            "WINEPREFIX": str(self.path),
            "WINEDEBUG": os.environ.get("WINEDEBUG", "-all"),
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "XDG_CONFIG_HOME": str(self.home / ".config"),
            "XDG_DATA_HOME": str(self.home / ".local/share"),
            "XDG_CACHE_HOME": str(self.home / ".cache"),
        })
        return env

    def boot(self, env):
        """Boots the prefix unless it is booted; checks its desktop folder."""
        if not self.booted:
            # Wine links the prefix's Desktop to $HOME/Desktop when that exists.
            log = new_log("wineboot.err")
            with open(log, "wb") as err:
                subprocess.run([WINE, "wineboot", "-i"], env=env, stdin=subprocess.DEVNULL,
                               stdout=err, stderr=err, timeout=240, check=True)
                subprocess.run(["wineserver", "-w"], env=env, timeout=120, check=True)
            self.booted = True
        for desktop in (self.path / "drive_c" / "users").glob("*/Desktop"):
            check_not_in_real_home(desktop, self.home)
            # A copied prefix whose links still led to the original's home
            # would share that desktop folder with another worker.
            if desktop.is_symlink() and self.home.resolve() not in desktop.resolve().parents:
                raise RuntimeError(f"the Wine desktop {desktop.resolve()} is outside the "
                                   f"scratch home {self.home}")

    def stop_server(self, env):
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run(["wineserver", "-w"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)


# The window manager's settings: one workspace, click to focus, new windows
# focused, no toolbar, no key of its own, a style that leaves the background
# alone; of the current version, which fluxbox does not convert.
FLUXBOX_FILES = {
    "init": """\
session.configVersion: 13
session.keyFile: {keys}
session.appsFile: {apps}
session.menuFile: {menu}
session.styleFile: /usr/share/fluxbox/styles/Squared_blue
session.screen0.workspaces: 1
session.screen0.focusModel: ClickToFocus
session.screen0.tabFocusModel: ClickToTabFocus
session.screen0.focusNewWindows: true
session.screen0.clickRaises: true
session.screen0.toolbar.visible: false
""",
    # Moving and resizing by the title bar and the frame, as on a desktop;
    # a click in a window only focuses and raises it.
    "keys": """\
OnTitlebar Mouse1 :MacroCmd {{Raise}} {{Focus}} {{ActivateTab}}
OnTitlebar Move1 :StartMoving
OnWindowBorder Move1 :StartMoving
OnLeftGrip Move1 :StartResizing bottomleft
OnRightGrip Move1 :StartResizing bottomright
""",
    "apps": "",
    "menu": "[begin] (fluxbox)\n[end]\n",
}

_prefix = None
_live_beds = []


def close_all():
    """Closes the beds still open (after an interruption)."""
    for bed in list(_live_beds):
        bed.close()


def prefix():
    global _prefix
    if _prefix is None:
        _prefix = WinePrefix()
    return _prefix


# ---------------------------------------------------------------- the bed


class Bed:
    """One Xvfb screen of the given size with the run's Wine prefix on it."""

    def __init__(self, width, height, picture=None):
        """`picture`: the root window's picture instead of test_picture()."""
        self.width, self.height = width, height
        self.picture = picture or test_picture(width, height)
        self.xvfb = None
        self.processes = []
        self._shots = 0

    # -- life

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def start(self):
        _live_beds.append(self)
        self._start_xvfb()
        self.env = prefix().env(self.display)
        self._start_window_manager()
        prefix().boot(self.env)
        # A persistent wineserver: Wine's services and desktop process stay up
        # between the programs of this bed instead of starting for each one.
        subprocess.run(["wineserver", "-p"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.reset()

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        log = new_log("xvfb.err")
        with open(log, "wb") as err:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{self.width}x{self.height}x24", "-noreset", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=err, stderr=err)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                os.close(read_end)
                raise RuntimeError(f"Xvfb did not start; see {log}")
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            raise RuntimeError(f"Xvfb gave no display number; see {log}")
        self.display = ":" + number.decode().strip()

    def _start_window_manager(self):
        """Fluxbox, as on a desktop: Wine then hands hidden windows to it
        instead of waiting for a window manager that never answers. Its
        settings go to the scratch home, written anew for each bed: fluxbox
        fills a missing settings folder with its defaults, the given
        settings file included."""
        folder = prefix().home / ".fluxbox"
        folder.mkdir(parents=True, exist_ok=True)
        files = {name: folder / name for name in ("init", "keys", "apps", "menu")}
        for name, text in FLUXBOX_FILES.items():
            files[name].write_text(text.format(**files))
        self.window_manager = Process(["fluxbox", "-rc", str(files["init"])], self.env,
                                      "fluxbox")
        deadline = time.monotonic() + 30
        while not self._window_manager_ready():
            if not self.window_manager.running() or time.monotonic() > deadline:
                raise RuntimeError(f"fluxbox did not start; see {self.window_manager.err_path}")
            time.sleep(0.05)

    def _window_manager_ready(self):
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                env=self.env_x(), capture_output=True, text=True, timeout=30)
        return "window id #" in result.stdout

    def close(self):
        if self in _live_beds:
            _live_beds.remove(self)
        for proc in self.processes:
            proc.kill()
        if getattr(self, "env", None):
            prefix().stop_server(self.env)
        if getattr(self, "window_manager", None):
            self.window_manager.kill()
        if self.xvfb and self.xvfb.poll() is None:
            self.xvfb.send_signal(signal.SIGTERM)
            try:
                self.xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait(10)

    def reset(self):
        """Ends what the bed started, lays the test picture, puts the pointer
        in the middle of the screen."""
        for proc in self.processes:
            proc.kill()
        self.processes = []
        self.set_root(self.picture)
        self.move(self.width // 2, self.height // 2)

    # -- X side

    def xbed(self, *args, timeout=60):
        tool = native_build() / "xbed"
        if not tool.is_file():
            raise FileNotFoundError(f"{tool} is missing: build the native tree first")
        result = subprocess.run([str(tool), *map(str, args)], env=self.env_x(),
                                capture_output=True, timeout=timeout)
        if result.returncode != 0:
            raise RuntimeError(f"xbed {' '.join(map(str, args))}: "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode("utf-8", "replace")

    def env_x(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env_x(), check=True,
                       stdout=subprocess.DEVNULL, timeout=60)

    def start_xbed(self, *args):
        """Runs xbed in the background (for watch-opacity); a Process."""
        tool = native_build() / "xbed"
        if not tool.is_file():
            raise FileNotFoundError(f"{tool} is missing: build the native tree first")
        proc = Process([str(tool), *map(str, args)], self.env_x(), "xbed-" + str(args[0]))
        self.processes.append(proc)
        return proc

    def watch_opacity(self, timeout=120):
        """Starts `xbed watch-opacity`; returns once it listens. Its
        watch_events(proc.output()) tell the windows' opacity changes."""
        proc = self.start_xbed("watch-opacity", int(timeout * 1000))
        if not proc.wait_output("ready", 30):
            raise RuntimeError(f"xbed watch-opacity did not start: {proc.output()!r}")
        return proc

    def screenshot(self):
        self._shots += 1
        path = work_dir() / f"shot-{self.width}x{self.height}-{self._shots}.ppm"
        self.xbed("shot", path)
        picture = Picture.from_ppm(path.read_bytes())
        path.unlink()
        return picture

    def set_root(self, picture):
        path = work_dir() / f"root-{self.width}x{self.height}.ppm"
        path.write_bytes(picture.ppm())
        self.xbed("setroot", path)

    def cover(self, x, y, w, h, ms=300):
        """Lays a window of one colour over the rectangle for a moment, so the
        windows under it have to draw themselves again."""
        self.xbed("cover", x, y, w, h, ms)

    def save_png(self, picture, name):
        path = work_dir() / "pictures" / f"{name}.png"
        path.parent.mkdir(exist_ok=True)
        path.write_bytes(picture.png())
        return path

    def windows(self):
        found = []
        for line in self.xbed("windows").splitlines():
            f = line.split(" ", 11)
            found.append(XWindow(f[0], f[1] == "viewable", f[2] == "inputonly",
                                 int(f[3]), int(f[4]), int(f[5]), int(f[6]), int(f[7]),
                                 f[8] == "1", int(f[9]), int(f[10]),
                                 f[11] if len(f) > 11 else ""))
        return found

    def mapped_windows(self, of):
        """The viewable top-level windows of a process (a Process or a pid),
        as the program made them (inside the window manager's frames). Wine
        puts the Linux pid in _NET_WM_PID."""
        pid = of.pid if isinstance(of, Process) else of
        return [w for w in self.windows() if w.viewable and not w.input_only and w.pid == pid]

    def wait_for_new_window(self, of, known=frozenset(), timeout=60):
        """The first viewable window of `of` whose id is not in `known`."""
        deadline = time.monotonic() + timeout
        while True:
            found = [w for w in self.mapped_windows(of) if w.id not in known]
            if found:
                return found[0]
            if isinstance(of, Process) and not of.running():
                raise AssertionError(f"{of.name} ended with {of.popen.returncode} "
                                     "before it showed a new window")
            if time.monotonic() > deadline:
                raise AssertionError(f"no new window of {getattr(of, 'name', of)} "
                                     f"within {timeout} s; it shows {self.mapped_windows(of)}")
            time.sleep(0.1)

    def wait_for_window(self, of, timeout=60):
        return self.wait_for_new_window(of, timeout=timeout)

    def property(self, window, name):
        """xprop's account of one property, or None when it is not set."""
        result = subprocess.run(["xprop", "-id", window.id if isinstance(window, XWindow)
                                 else window, name], env=self.env_x(),
                                capture_output=True, text=True, timeout=30)
        text = result.stdout.strip()
        return None if result.returncode or "not found" in text else text

    def focus(self, window):
        """Activates the window through the window manager, as a click on its
        taskbar button would, and waits until it holds the input focus: Wine
        makes a window the active one when the window manager offers it the
        focus, and a key goes to the active window."""
        self.xbed("activate", window.id if isinstance(window, XWindow) else window, 10000)

    def key(self, keysym):
        self.xdotool("key", "--clearmodifiers", keysym)

    def move(self, x, y):
        # Not --sync: xdotool 3.2016 then waits 15 s when the pointer is
        # already there. The server takes an XTest move in with its next
        # round of input, and another client's question may be answered
        # before that: ask again until the pointer is there.
        self.xdotool("mousemove", x, y)
        deadline = time.monotonic() + 5
        while True:
            where = subprocess.run(["xdotool", "getmouselocation"], env=self.env_x(),
                                   capture_output=True, text=True, timeout=30).stdout
            if where.startswith(f"x:{x} y:{y} "):
                return
            if time.monotonic() > deadline:
                raise RuntimeError(f"the pointer did not go to {x},{y}: {where.strip()}")
            time.sleep(0.01)

    def press(self, button=1):
        self.xdotool("mousedown", button)

    def release(self, button=1):
        self.xdotool("mouseup", button)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def double_click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", "--repeat", 2, "--delay", 80, button)

    def drag(self, points, release=True):
        """Presses the left button at the first point, moves through the
        others with the button down, and lets it go at the last one unless
        `release` is false."""
        self.move(*points[0])
        self.press()
        for x, y in points[1:]:
            self.move(x, y)
        if release:
            self.release()

    def type_text(self, text):
        self.xdotool("type", "--delay", 40, text)

    # -- Wine side

    def run_wine(self, exe, *args, name=None, cwd=None):
        proc = Process([WINE, str(exe), *map(str, args)], self.env,
                       name or Path(str(exe)).stem, cwd=cwd)
        self.processes.append(proc)
        return proc

    def start_capture(self, exe=None, *args, cwd=None):
        """`cwd`: the Linux folder the program starts in (Wine's current
        folder), by default the caller's."""
        return self.run_wine(exe or program("capture.exe"), *args, cwd=cwd)

    def wait_exit(self, proc, timeout=60):
        code = proc.wait(timeout)
        if code is None:
            raise AssertionError(f"{proc.name} still runs after {timeout} s")
        return code

    def start_wintool(self, *args):
        return self.run_wine(program("wintool.exe"), *args, name="wintool-" + str(args[0]))

    def wintool(self, *args, timeout=60):
        """Runs wintool to its end: (exit code, stdout)."""
        proc = self.start_wintool(*args)
        code = self.wait_exit(proc, timeout)
        return code, proc.output()

    def winepath(self, windows_path):
        proc = self.run_wine("winepath.exe", "-u", windows_path, name="winepath")
        self.wait_exit(proc, 60)
        return Path(proc.output().strip())

    def desktop_dir(self):
        """The Linux folder that Wine shows as the desktop; never the real home."""
        code, out = self.wintool("desktop")
        if code != 0:
            raise RuntimeError(f"wintool desktop: {out}")
        path = self.winepath(out.strip()).resolve()
        check_not_in_real_home(path, prefix().home)
        return path
