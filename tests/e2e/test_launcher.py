"""The Linux launcher, scripts/run.sh, at its edges: a whole 8K screen copied
and pasteable on the X clipboard after Wine is gone, an X clipboard owner that
never answers, a display that cannot be opened, and the signals that end it in
both modes leaving nothing of its own behind and nothing else ended."""

import os
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from bed import Bed, Picture, Process, prefix, work_dir
from test_clipboard import expected_rectangle
from test_release import keeper_processes, png_picture, processes_with, wait_until_wine_is_gone
from test_startup import ScreenCase

ROOT = Path(__file__).resolve().parents[2]
GREEN = (0, 255, 0)
# Copy at 8K until the picture can be pasted as image/png, generously: the
# launcher must end and hand the picture over, not hang (it takes seconds).
PASTE_BOUND_S = 90


def quick_test_picture(width, height):
    """Like bed.test_picture, every pixel unlike its neighbours in its row and
    column (red: x, green: y, blue: which 256-pixel block), built by whole rows
    so that an 8K screen takes a moment, not minutes."""
    reds = bytes(x & 255 for x in range(width))
    blues = [bytes(((x >> 8) + band * 32) & 255 for x in range(width)) for band in range(8)]
    rgb, row = bytearray(width * height * 3), bytearray(width * 3)
    for y in range(height):
        row[0::3], row[1::3], row[2::3] = reds, bytes([y & 255]) * width, blues[(y >> 8) % 8]
        rgb[y * width * 3:(y + 1) * width * 3] = row
    return Picture(width, height, bytes(rgb))


def command_line(pid):
    try:
        return Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return "(gone)"


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"{what() if callable(what) else what} within {timeout} s")
        time.sleep(0.1)


class LauncherCase(ScreenCase):
    """run.sh on the bed's screen, with Wine's processes ending as they do
    after a user's run (no persistent wineserver)."""

    SIZE = (1366, 768)

    def setUp(self):
        super().setUp()
        prefix().stop_server(self.bed.env)
        self.addCleanup(self.stop_keepers)

    def stop_keepers(self):
        for pid in keeper_processes(self.bed.display):
            os.kill(pid, signal.SIGKILL)

    def launch(self):
        # As a terminal starts it: a run of the tests started in the background
        # by a shell ignores SIGINT, which bash could then not trap.
        launcher = Process(["env", "--default-signal=HUP,INT,QUIT,TERM", "bash", "scripts/run.sh"],
                           self.bed.env, "run.sh", cwd=ROOT)
        self.bed.processes.append(launcher)
        return launcher

    def wait_for_capture(self, launcher, timeout=240):
        """The capture window (it covers the screen); the launcher may build first."""
        full = (0, 0, self.bed.width, self.bed.height)
        deadline = time.monotonic() + timeout
        while True:
            shown = [w for w in self.bed.windows() if w.viewable and not w.input_only
                     and w.geometry == full]
            if shown:
                return shown[0]
            self.assertTrue(launcher.running(), f"run.sh ended with {launcher.popen.returncode}: "
                            f"{launcher.err_path.read_text()}")
            self.assertLess(time.monotonic(), deadline, "no capture window from run.sh")
            time.sleep(0.2)

    def x_clipboard(self, target, timeout=60):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", target],
                                env=self.bed.env_x(), capture_output=True, timeout=timeout)
        return result.stdout if result.returncode == 0 else None

    def wait_for_outline_at(self, x, y):
        """Waits until the outline's green is at (x, y): the program has taken
        every move of the drag, so Ctrl+C copies the whole rectangle."""
        deadline = time.monotonic() + 60
        while self.bed.screenshot().pixel(x, y) != GREEN:
            self.assertLess(time.monotonic(), deadline, f"no outline at {x},{y}")
            time.sleep(0.2)

    def copy_through_launcher(self, start, end):
        """run.sh, a drag from `start` to `end`, Ctrl+C; (the launcher, the
        monotonic time of the key)."""
        bed = self.bed
        launcher = self.launch()
        window = self.wait_for_capture(launcher)
        bed.drag([start, ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2), end])
        x, y, w, h = expected_rectangle(start, end)
        # A quarter down: clear of the handles in the middle of the edges.
        self.wait_for_outline_at(x, y + h // 4)
        self.wait_for_outline_at(x + w - 1, y + h // 4)
        bed.focus(window)
        bed.xdotool("key", "ctrl+c")
        return launcher, time.monotonic()

    def assert_pasteable(self, start, end, since):
        """The X clipboard gives the rectangle as image/png; the seconds from
        `since` until it did."""
        x, y, w, h = expected_rectangle(start, end)
        data = self.x_clipboard("image/png")
        pasted = time.monotonic() - since
        self.assertTrue(data, "nothing to paste as image/png")
        diff = self.bed.picture.crop(x, y, w, h).differences(png_picture(data))
        self.assertIsNone(diff, f"the pasted image/png: {diff}")
        return pasted


class EightKCopyCase(LauncherCase):
    SIZE = (7680, 4320)

    @classmethod
    def setUpClass(cls):
        cls.bed = Bed(*cls.SIZE, picture=quick_test_picture(*cls.SIZE)).__enter__()

    def test_whole_8k_screen_copied_through_the_launcher_is_pasteable(self):
        w, h = self.SIZE
        start, end = (50, 40), (w - 60, h - 50)
        launcher, pressed = self.copy_through_launcher(start, end)
        code = self.bed.wait_exit(launcher, PASTE_BOUND_S)
        self.assertEqual(code, 0, f"run.sh: {launcher.err_path.read_text()}")
        ended = time.monotonic() - pressed
        # Wine's processes, and its hold of the clipboard, are gone by then.
        wait_until_wine_is_gone()
        pasted = self.assert_pasteable(start, end, pressed)
        print(f"\n    8K copy through run.sh: run.sh ended {ended:.1f} s after Ctrl+C, "
              f"pasted as image/png {pasted:.1f} s after it", flush=True)
        self.assertLess(pasted, PASTE_BOUND_S)


class UnansweringOwnerCase(LauncherCase):
    def hold_clipboard_unanswering(self):
        """An X program that owns CLIPBOARD and answers no request: xclip,
        stopped once it owns it."""
        holder = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                  env=self.bed.env_x(), stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (holder.kill(), holder.wait(10)))
        holder.stdin.write(b"held by a program that stopped")
        holder.stdin.close()
        wait_until(lambda: self.x_clipboard("UTF8_STRING") == b"held by a program that stopped",
                   30, "xclip did not take the clipboard")
        os.kill(holder.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, holder.pid, signal.SIGCONT)

    def test_copy_is_kept_although_the_clipboard_owner_never_answers(self):
        self.hold_clipboard_unanswering()
        start, end = (300, 200), (701, 467)
        launcher, pressed = self.copy_through_launcher(start, end)
        code = self.bed.wait_exit(launcher, 60)
        self.assertEqual(code, 0, f"run.sh: {launcher.err_path.read_text()}")
        wait_until_wine_is_gone()
        self.assert_pasteable(start, end, pressed)


class LauncherSavedPictureCase(LauncherCase):
    """run.sh tells where on Linux a saved picture is, wherever Wine's desktop
    folder lies."""

    def desktop_link(self):
        return next((prefix().path / "drive_c" / "users").glob("*/Desktop"))

    def test_saved_picture_is_named_by_its_linux_path(self):
        home = prefix().home
        cases = [  # the folder Wine's desktop is
            ("~/Desktop", home / "Desktop"),
            ("$HOME, on a machine without ~/Desktop", home),
        ]
        link = self.desktop_link()
        was = os.readlink(link)
        self.addCleanup(lambda: (link.unlink(), link.symlink_to(was)))
        start, end = (300, 200), (701, 467)
        x, y, w, h = expected_rectangle(start, end)
        for what, folder in cases:
            with self.subTest(what):
                link.unlink()
                link.symlink_to(folder)
                before = set(folder.iterdir())
                launcher = self.launch()
                window = self.wait_for_capture(launcher)
                self.bed.drag([start, ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2), end])
                self.wait_for_outline_at(x, y + h // 4)
                self.bed.focus(window)
                self.bed.key("Return")
                self.assertEqual(self.bed.wait_exit(launcher, 60), 0, launcher.err_path.read_text())
                saved = sorted(set(folder.iterdir()) - before)
                for path in saved:
                    self.addCleanup(path.unlink)
                self.assertEqual(len(saved), 1, f"new in {folder}: {saved}")
                self.assertEqual(launcher.output().splitlines(),
                                 [f"saved picture: {saved[0]} ({w} x {h} BMP)"])
                diff = self.bed.picture.crop(x, y, w, h).differences(
                    Picture.from_bmp(saved[0].read_bytes()))
                self.assertIsNone(diff, f"the saved picture: {diff}")

    def test_nothing_is_said_when_nothing_was_saved(self):
        launcher = self.launch()
        window = self.wait_for_capture(launcher)
        self.bed.focus(window)
        self.bed.key("Escape")
        self.assertEqual(self.bed.wait_exit(launcher, 60), 0, launcher.err_path.read_text())
        self.assertEqual(launcher.output(), "")


class StoppedHelperCase(LauncherCase):
    def test_a_clipboard_helper_that_stops_answering_does_not_hold_run_sh(self):
        """The helper stopped (as a hung Wine process would be) before the
        capture ends: run.sh waits for its answer and its end, each with a
        deadline, ends it and says the picture may not be kept."""
        bed = self.bed
        launcher = self.launch()
        window = self.wait_for_capture(launcher)
        on_display = f"DISPLAY={bed.display}".encode()
        helpers = [p for p in processes_with(on_display) if "clipboard_export.exe" in command_line(p)]
        self.assertEqual(len(helpers), 1, helpers)
        os.kill(helpers[0], signal.SIGSTOP)
        self.addCleanup(lambda: [os.kill(p, signal.SIGKILL) for p in helpers
                                 if Path(f"/proc/{p}").exists()])
        bed.focus(window)
        bed.key("Escape")
        # The answer's deadline is 120 s, the end's 30 s.
        self.assertEqual(bed.wait_exit(launcher, 240), 3, launcher.err_path.read_text())
        self.assertIn("the copied picture is not kept on the Linux clipboard",
                      launcher.err_path.read_text())
        wait_until(lambda: helpers[0] not in processes_with(on_display), 10,
                   "the stopped helper is still there")


def ignored_signals(pid):
    """The names of the signals that `pid` ignores."""
    try:
        status = Path(f"/proc/{pid}/status").read_text()
    except OSError:
        return "(gone)"
    mask = int(next(line.split()[1] for line in status.splitlines() if line.startswith("SigIgn:")), 16)
    return " ".join(signal.Signals(n).name for n in range(1, 32) if mask >> (n - 1) & 1
                    and n in signal.valid_signals()) or "none"


class LauncherSignalCase(LauncherCase):
    ignored = "(not read)"

    def report(self, launcher, started):
        """What a failure shows: run.sh's stdout and stderr, which carry the
        program's and Wine's too, the signals run.sh ignores and what the run
        left."""
        left = sorted(processes_with(f"DISPLAY={self.bed.display}".encode()) - started)
        return "\n".join([
            f"run.sh ignores: {self.ignored}",
            "processes of the run left: " + ("; ".join(f"{p} {command_line(p)}" for p in left) or "none"),
            f"--- run.sh's stdout ({launcher.out_path}):", launcher.output(),
            f"--- run.sh's stderr ({launcher.err_path}):", launcher.err_path.read_text(errors="replace"),
        ])

    def end_the_run(self, launcher, started):
        """Ends what a failed round left, so that the next round starts clean
        (one capture at a time: a capture left would take the next one's place)."""
        try:
            os.killpg(launcher.pid, signal.SIGKILL)
        except OSError:
            pass
        for pid in processes_with(f"DISPLAY={self.bed.display}".encode()) - started:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        launcher.kill()

    def test_signal_ends_the_capture_and_only_what_the_launcher_started(self):
        bed = self.bed
        cases = [  # signal, sent to the process group or to run.sh alone, exit code
            (signal.SIGINT, True, 130),
            (signal.SIGTERM, False, 143),
            (signal.SIGHUP, False, 129),
        ]
        for number, to_group, code in cases:
            with self.subTest(number.name):
                bed.reset()
                # A Wine program of the user's, in the same prefix: not the launcher's.
                bystander = bed.start_wintool("text-window", "not the launcher's", 600)
                self.addCleanup(bystander.kill)
                self.assertTrue(bystander.wait_output("shown", 120), bystander.output())
                on_display = f"DISPLAY={bed.display}".encode()
                before = processes_with(on_display)
                launcher = self.launch()
                try:
                    self.wait_for_capture(launcher)
                    self.ignored = ignored_signals(launcher.pid)
                    if to_group:
                        os.killpg(launcher.pid, number)
                    else:
                        os.kill(launcher.pid, number)
                    ended = launcher.wait(30)
                    self.assertEqual(ended, code, f"run.sh's exit code ({ended}: None is still "
                                     f"running) 30 s after {number.name}\n"
                                     + self.report(launcher, before))
                    said = launcher.err_path.read_text().strip().splitlines()
                    self.assertEqual(said[-1:], [f"run.sh: ended by {number.name}; the capture was closed"],
                                     self.report(launcher, before))
                    wait_until(lambda: not processes_with(on_display) - before, 30,
                               lambda: "processes of the launcher's run are left: "
                               + "; ".join(command_line(p) for p in processes_with(on_display) - before))
                    self.assertTrue(bystander.running(), "the launcher ended a Wine program it did not start")
                finally:
                    self.end_the_run(launcher, before | {bystander.pid})
                bystander.kill()


class MissingDisplayCase(unittest.TestCase):
    def test_a_display_that_cannot_be_opened_gives_one_line_and_exit_code_4(self):
        stopped = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "64x64x24",
                                    "-nolisten", "tcp"], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (stopped.kill(), stopped.wait(10)))
        stopped_display = ":" + stopped.stdout.readline().decode().strip()
        os.kill(stopped.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, stopped.pid, signal.SIGCONT)
        free = next(n for n in range(900, 1000) if not Path(f"/tmp/.X11-unix/X{n}").exists())
        cases = [  # display, what the line says after the display's name
            (f":{free}", "no X server answers there"),
            (stopped_display, "the X display did not answer within 5 s"),
        ]
        for display, why in cases:
            with self.subTest(display=display):
                env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
                env["DISPLAY"] = display
                result = subprocess.run(["bash", "scripts/run.sh"], cwd=ROOT, env=env,
                                        capture_output=True, text=True, timeout=300)
                self.assertEqual(result.returncode, 4, result.stdout + result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr.splitlines(),
                                 [f'run.sh: cannot open the X display "{display}": {why}'])


class DemonstrationSignalCase(unittest.TestCase):
    """SIGTERM to `env -u DISPLAY bash scripts/run.sh` (the demonstration)."""

    def test_sigterm_ends_everything_the_demonstration_started(self):
        work = work_dir() / "demo-signals"
        marker = f"E2E_WORK={work}".encode()
        cases = [  # when, the process whose appearance is the moment
            ("while the capture is up", "capture.exe"),
            ("while the virtual screen starts", "Xvfb"),
        ]
        for when, sign in cases:
            with self.subTest(when):
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WINEPREFIX")}
                env.update(CAPTURE_DEMO_WORK=str(work), HOME=str(work_dir() / "demo-home"))
                with tempfile.TemporaryFile() as err:
                    launcher = subprocess.Popen(["bash", "scripts/run.sh"], cwd=ROOT, env=env,
                                                stdout=subprocess.DEVNULL, stderr=err,
                                                start_new_session=True)
                    try:
                        wait_until(lambda: any(sign in command_line(p) for p in processes_with(marker)),
                                   600, f"no {sign} of the demonstration")
                        launcher.send_signal(signal.SIGTERM)
                        code = launcher.wait(60)
                    finally:
                        if launcher.poll() is None:
                            launcher.kill()
                    err.seek(0)
                    said = err.read().decode(errors="replace")
                self.assertEqual(code, 143, said)
                self.assertIn("demonstration ended by SIGTERM", said)
                wait_until(lambda: not processes_with(marker), 30,
                           "processes of the demonstration are left: "
                           + "; ".join(command_line(p) for p in processes_with(marker)))


if __name__ == "__main__":
    unittest.main()
