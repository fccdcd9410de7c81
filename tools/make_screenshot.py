#!/usr/bin/python3
"""Makes the README's pictures of the tool in use: the real program under Wine
on the end-to-end bed's virtual screen over the sample desktop, one fresh
screen for each scene.

  /usr/bin/python3 tools/make_screenshot.py [--exe build/windows/capture.exe]
                                            [--work build/screenshot] [--scene NAME ...]

Needs build/windows/capture.exe, build/windows/wintool.exe and
build/native/xbed. Run it again after the program's look changed.
"""

import argparse
import os
import sys
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Callable, Optional, Tuple

import demo_capture

ROOT = demo_capture.ROOT
SIZE = demo_capture.SIZE


def windows_shown(bed):
    """The test program's nested windows over the desktop: their screen
    rectangles by name once they are painted."""
    tool = bed.start_wintool("nested-windows", 600)
    if not tool.wait_output("shown", 60):
        raise RuntimeError(f"wintool showed no windows: {tool.output()}")
    rects = {}
    for line in tool.output().splitlines():
        parts = line.split()
        if len(parts) == 5:
            rects[parts[0]] = tuple(int(v) for v in parts[1:])
    time.sleep(0.5)  # the window whose thread sleeps paints once, just after
    return rects


def wait_for_highlight(bed, frozen, offered, pointer, timeout=30):
    """Waits until the screen shows `offered` outlined in green with its size
    above it and the loupe beside `pointer`, as `frozen` leads one to expect;
    the screenshot."""
    import aids
    screen = (bed.width, bed.height)
    loupe_at = aids.loupe_rect(pointer, screen)
    hidden = aids.pixels_of([loupe_at])
    ring = [p for p in aids.outline_ring(offered)
            if 0 <= p[0] < screen[0] and 0 <= p[1] < screen[1] and p not in hidden]
    readout_at = aids.readout_rect(offered, screen)
    readout = aids.label(aids.readout_text(offered))
    loupe = aids.loupe(frozen, pointer)
    deadline = time.monotonic() + timeout
    while True:
        shot = bed.screenshot()
        if (all(shot.pixel(*p) == aids.GREEN for p in ring)
                and shot.crop(*readout_at).differences(readout) is None
                and shot.crop(*loupe_at).differences(loupe) is None):
            return shot
        if time.monotonic() > deadline:
            raise RuntimeError(f"no outline of {offered} with its size within {timeout} s; "
                               f"the screen is in {bed.save_png(shot, 'no-highlight')}")
        time.sleep(0.2)


def end_with_escape(bed, proc, window):
    """Esc ends the capture, which must end with 0."""
    bed.focus(window)
    bed.key("Escape")
    code = bed.wait_exit(proc, 60)
    if code != 0:
        raise RuntimeError(f"capture.exe ended with {code} after Esc")


def window_highlight(bed, exe):
    """Before any drag: the button inside the panel of a window, the control
    under the pointer, is offered with its outline and size."""
    rects = windows_shown(bed)
    frozen = bed.screenshot()
    proc = bed.start_capture(exe)
    window = bed.wait_for_window(proc)
    control = rects["inner"]
    pointer = (control[0] + 66, control[1] + 16)  # on its caption, which the loupe enlarges
    bed.move(*pointer)
    shot = wait_for_highlight(bed, frozen, control, pointer)
    end_with_escape(bed, proc, window)
    return shot


def marked_selection(bed, exe):
    """A selection over the sample desktop's window, marked up with a few of
    the tools: an ellipse, an arrow, numbered steps, a marker stroke, a
    mosaic and text; the tool bar beside the action bar."""
    proc = bed.start_capture(exe)
    window = bed.wait_for_window(proc)
    drag = [(120, 90), (500, 300), (700, 470)]
    bed.drag(drag)
    time.sleep(1.0)

    def key(name):
        bed.focus(window)
        bed.key(name)

    key("2")  # the ellipse
    bed.drag([(180, 140), (260, 170), (330, 200)])
    key("3")  # the arrow
    bed.drag([(470, 330), (420, 260), (350, 200)])
    key("8")  # numbered steps
    bed.click(160, 250)
    bed.click(160, 300)
    key("5")  # the marker
    bed.drag([(200, 250), (300, 252), (420, 252)])
    key("7")  # the mosaic, over the window's coloured buttons
    bed.drag([(596, 96), (640, 110), (676, 124)])
    key("6")  # text
    bed.click(190, 290)
    time.sleep(0.5)
    bed.type_text("先标注，再保存")
    bed.xdotool("key", "ctrl+Return")
    time.sleep(0.5)
    key("6")  # put down: no tool's pointer in the picture
    bed.move(690, 20)
    time.sleep(1.0)
    shot = bed.screenshot()
    end_with_escape(bed, proc, window)
    return shot


@dataclass(frozen=True)
class Scene:
    name: str
    out: str                      # under the repository
    show: Callable                # (bed, exe) -> the screen to keep, a bed Picture
    crop: Optional[Tuple[int, int, int, int]] = None  # left, top, width, height; None: all


SCENES = [
    # The test program's window over the sample desktop's first window, and
    # nothing of its other test windows, which would show as plain blocks here.
    Scene("window-highlight", "docs/screenshot.png", window_highlight, crop=(80, 66, 640, 448)),
    # The selection with its marks, the action bar and the tool bar beside it.
    Scene("marks", "docs/screenshot-marks.png", marked_selection, crop=(0, 40, 800, 520)),
]


def use_the_bed(work):
    """The bed's settings for every scene: one scratch folder, which keeps the
    logs and the screen of a scene that failed, and a prefix and a screen of
    its own."""
    work.mkdir(parents=True, exist_ok=True)
    os.environ["E2E_WORK"] = str(work)
    os.environ.setdefault("E2E_NATIVE_BUILD", str(ROOT / "build" / "native"))
    os.environ.setdefault("E2E_WINDOWS_BUILD", str(ROOT / "build" / "windows"))
    for name in ("WINEPREFIX", "DISPLAY"):
        os.environ.pop(name, None)


def make(scene, exe):
    """One scene on a fresh screen: the screenshot it keeps."""
    import bed as e2e
    from sample_desktop import sample_desktop

    with e2e.Bed(*SIZE) as bed:
        bed.picture = e2e.Picture(*SIZE, sample_desktop(*SIZE))
        bed.reset()
        return scene.show(bed, exe)


def main():
    demo_capture.end_on_signals()
    names = [s.name for s in SCENES]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=str(ROOT / "build" / "windows" / "capture.exe"))
    parser.add_argument("--work", default=str(ROOT / "build" / "screenshot"))
    parser.add_argument("--scene", action="append", choices=names,
                        help="make only this scene (again for more); all by default")
    args = parser.parse_args()
    exe = Path(args.exe).resolve()
    chosen = [s for s in SCENES if not args.scene or s.name in args.scene]
    use_the_bed(Path(args.work).resolve())
    for scene in chosen:
        try:
            shot = make(scene, exe)
            if scene.crop:
                shot = shot.crop(*scene.crop)
        except (RuntimeError, AssertionError) as failure:
            print(f"{scene.name}: {failure}; no screenshot made", file=sys.stderr)
            return 1
        (ROOT / scene.out).write_bytes(shot.png())
        print(f"{scene.out}: {shot.width} x {shot.height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
