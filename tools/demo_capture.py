#!/usr/bin/python3
"""One capture on a private virtual screen, the way a user makes it: the real
capture.exe under Wine over a desktop picture of the project's own, a drag,
Enter. Prints where the saved picture and a screenshot of the frozen screen
with the outline and the action bar are.

  /usr/bin/python3 tools/demo_capture.py [--work DIR] [--exe capture.exe]

Exit code 0 when the program saved a picture of the dragged size and ended
with 0; 128 + the signal's number when SIGINT, SIGTERM or SIGHUP ended it, after
ending everything it started (the program, Wine's server and services of its
private prefix, the window manager, the virtual screen). Uses the end-to-end bed
(tests/e2e/bed.py) and its X tool, xbed.
"""

import argparse
import os
import signal
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "tools"))

SIZE = (1366, 768)
# Over the chart window of the sample desktop, ending right of and below it.
DRAG = [(780, 138), (900, 260), (1100, 400), (1222, 476)]
BAR_SIZE = (88, 26)


def wait_for_loupe(bed, pointer, timeout=30):
    """Waits until the loupe shows the frozen pixels round `pointer`: the
    program has painted the frozen screen and follows the mouse, as a user
    sees before dragging."""
    import aids
    expected = aids.loupe(bed.picture, pointer)
    where = aids.loupe_rect(pointer, SIZE)
    deadline = time.monotonic() + timeout
    while bed.screenshot().crop(*where).differences(expected) is not None:
        if time.monotonic() > deadline:
            raise RuntimeError(f"no loupe at {where} within {timeout} s; "
                               f"the screen is in {bed.save_png(bed.screenshot(), 'no-loupe')}")
        time.sleep(0.2)


def wait_for_bar(bed, at, timeout=15):
    """Waits until the action bar covers its place at `at`; the screenshot."""
    expected = bed.picture.crop(*at, *BAR_SIZE).rgb
    deadline = time.monotonic() + timeout
    while True:
        shot = bed.screenshot()
        shown = shot.crop(*at, *BAR_SIZE).rgb
        changed = sum(shown[i:i + 3] != expected[i:i + 3] for i in range(0, len(shown), 3))
        if changed > 0.9 * BAR_SIZE[0] * BAR_SIZE[1]:
            return shot
        if time.monotonic() > deadline:
            raise RuntimeError(f"no action bar at {at} within {timeout} s; "
                               f"the screen is in {bed.save_png(shot, 'no-action-bar')}")
        time.sleep(0.2)


def demonstrate(work, exe, drag=DRAG):
    """Runs one capture in `work`: (exit code, saved picture or None,
    the overlay's screenshot as a bed Picture)."""
    work.mkdir(parents=True, exist_ok=True)
    os.environ["E2E_WORK"] = str(work)
    os.environ.setdefault("E2E_NATIVE_BUILD", str(ROOT / "build" / "native"))
    os.environ.setdefault("E2E_WINDOWS_BUILD", str(ROOT / "build" / "windows"))
    for name in ("WINEPREFIX", "DISPLAY"):  # a prefix and a screen of its own
        os.environ.pop(name, None)
    import bed as e2e
    from sample_desktop import sample_desktop

    with e2e.Bed(*SIZE) as bed:
        bed.picture = e2e.Picture(*SIZE, sample_desktop(*SIZE))
        bed.reset()
        desktop = e2e.prefix().home / "Desktop"
        before = set(desktop.iterdir())
        proc = bed.start_capture(exe)
        window = bed.wait_for_window(proc)
        bed.move(*drag[0])
        wait_for_loupe(bed, drag[0])
        bed.drag(drag)
        # The bar lies just beside the release point, clear of the corner handle.
        x, y = drag[-1]
        overlay = wait_for_bar(bed, (min(x + 5, bed.width - BAR_SIZE[0]),
                                     min(y + 5, bed.height - BAR_SIZE[1])))
        bed.focus(window)
        bed.key("Return")
        code = bed.wait_exit(proc, 60)
        saved = sorted(set(desktop.iterdir()) - before)
        return code, (saved[0] if saved else None), overlay


def end_on_signals():
    """SIGINT, SIGTERM and SIGHUP unwind the bed, which ends what it started;
    a second signal cannot cut that short."""
    def end(number, _frame):
        for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(s, signal.SIG_IGN)
        print(f"demonstration ended by {signal.Signals(number).name}; "
              "closing the capture and its virtual screen", file=sys.stderr, flush=True)
        raise SystemExit(128 + number)
    for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(s, end)


def main():
    end_on_signals()
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--work", default=str(ROOT / "build" / "demo"))
    parser.add_argument("--exe", default=str(ROOT / "build" / "windows" / "capture.exe"))
    args = parser.parse_args()
    work = Path(args.work).resolve()
    code, saved, overlay = demonstrate(work, Path(args.exe).resolve())
    shot = work / "frozen-screen.png"
    shot.write_bytes(overlay.png())
    import bed as e2e
    (x0, y0), (x1, y1) = DRAG[0], DRAG[-1]
    size = (abs(x1 - x0), abs(y1 - y0))
    if saved is None:
        print(f"capture.exe ended with {code} and saved no picture", file=sys.stderr)
        return 1
    picture = e2e.Picture.from_bmp(saved.read_bytes())
    print(f"saved picture:          {saved} ({picture.width} x {picture.height} BMP)")
    print(f"frozen screen, outline: {shot}")
    if code != 0 or (picture.width, picture.height) != size:
        print(f"capture.exe ended with {code}; the picture should be {size[0]} x {size[1]}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
