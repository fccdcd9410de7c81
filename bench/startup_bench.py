"""Start-up benchmark: the real capture.exe against the bare snapshot program,
both under Wine on a screen of their own, timed from outside by xprobe.

For each screen size, both programs run alternately (after one warm-up run
each). xprobe tells, from the start of the process, when the snapshot was taken
and when the frozen picture first stayed on the screen. Then the peak memory
(VmHWM) of each process, the highest of three runs: capture.exe after a drag
over the whole screen and a save with Enter, the bare program once its picture
is shown. The saves also give the median time from Enter to the complete file
on disk, beside that of one WriteFile of as many bytes in the same folder.

    python3 bench/startup_bench.py [--runs N] [--sizes WxH,...] [--memory WxH,...]
                                   [--windows N,...]

With --windows, the timing runs once for each count with that many small
windows of another program on the screen (wintool many-windows), along the
top of the screen, clear of xprobe's patch at a quarter of the screen's width
and height (at 3840x2160, up to 1000 windows).

With --offer WxC,..., it times instead, for W windows of C controls each of
another program (wintool listed-windows) on a 1920x1080 screen, when the
lowest window's last control (the last node the walk finds) is outlined
under a pointer resting on it from before the start, after the first frame
(the first screenshot that shows the capture's aids); screenshots are some
tens of milliseconds apart. "never": not within 10 s.

The saves at 1920 x 1080 and 7680 x 4320 also give the cost per pixel of the
whole save, from Enter to the file, at 8K over 1080p.
"""

import argparse
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
import bed  # noqa: E402  the end-to-end bed: Xvfb, the Wine prefix, the builds


def probe(b, exe, save=None, strict=True):
    """Runs exe under xprobe; (snapshot ms, painted ms, enter-to-file ms, peak kB).
    Not `strict`: an Escape that did not end the program (xprobe then ends it)
    still gives the start's figures; with other programs' windows on the
    screen the key may go to one of them."""
    tool = bed.native_build() / "xprobe"
    args = [str(tool)]
    if save:
        args += ["--drag-save", str(save[0]), str(save[1])]
    args += ["--", bed.WINE, str(exe)]
    result = subprocess.run(args, env=b.env, capture_output=True, timeout=120,
                            cwd=str(bed.windows_build()))
    fields = result.stdout.decode().split()
    failed = result.returncode != 0 and (strict or save or len(fields) != 4 or float(fields[1]) < 0)
    if failed or len(fields) != 4:
        raise RuntimeError(f"xprobe {exe.name}: rc {result.returncode} "
                           f"{result.stdout.decode()} {result.stderr.decode()}")
    snap, painted, enter, peak = map(float, fields)
    return snap, painted, enter, int(peak)


def desktop(b):
    return bed.prefix().home / "Desktop"


def picture_file_size(w, h):
    return 54 + ((24 * w + 31) // 32) * 4 * h


def clear_desktop(b):
    for f in desktop(b).glob("*"):
        if f.is_file():
            f.unlink()


def timing(size, runs, capture, bare, windows=0):
    w, h = size
    with bed.Bed(w, h) as b:
        if windows:
            tool = b.start_wintool("many-windows", windows, 3600)
            if not tool.wait_output("shown", 120):
                raise RuntimeError(f"wintool many-windows {windows}: {tool.output()}")
        rows = {"capture": [], "bare": []}
        strict = not windows
        probe(b, bare, strict=strict)  # warm Wine's caches for both programs
        probe(b, capture, strict=strict)
        for _ in range(runs):
            rows["bare"].append(probe(b, bare, strict=strict))
            rows["capture"].append(probe(b, capture, strict=strict))
    return rows


def memory(size, capture, bare, write_bench, runs=3):
    """The highest peaks of `runs` starts of each program (capture.exe with a
    full-screen save into an empty desktop), and the medians of Enter to file
    and of one WriteFile, taken in turns."""
    w, h = size
    # A drag from corner to corner leaves out the last column and row.
    bytes_ = picture_file_size(w - 1, h - 1)
    peaks = {"capture": [], "bare": []}
    enters, writes = [], []
    with bed.Bed(w, h) as b:
        probe(b, bare)
        for _ in range(runs):
            clear_desktop(b)
            _, _, enter, peak = probe(b, capture, save=(desktop(b), bytes_))
            peaks["capture"].append(peak)
            enters.append(enter)
            peaks["bare"].append(probe(b, bare)[3])
            clear_desktop(b)
            result = subprocess.run([bed.WINE, str(write_bench), "write_bench.tmp", str(bytes_)],
                                    env=b.env, capture_output=True, timeout=120,
                                    cwd=str(desktop(b)))
            writes.append(tuple(map(float, result.stdout.decode().split())))
        clear_desktop(b)
    return {"capture": max(peaks["capture"]), "bare": max(peaks["bare"]),
            "enter_to_file": median(enters),
            "write_file": (median(w[0] for w in writes), median(w[1] for w in writes))}


def offer_timing(windows, controls, runs, capture):
    """Per run, the time from the first frame until the lowest window's last
    control is outlined (0 when the first frame shows it), or None."""
    import aids
    from test_save import GREEN, outline
    with bed.Bed(1920, 1080) as b:
        tool = b.start_wintool("listed-windows", windows, controls, 3600)
        if not tool.wait_output("shown", 120):
            raise RuntimeError(f"wintool listed-windows: {tool.output()}")
        rects = {}
        for line in tool.output().splitlines():
            parts = line.split()
            if len(parts) == 5:
                rects[parts[0]] = tuple(int(v) for v in parts[1:])
        shot = b.screenshot()
        for _ in range(120):  # until the window manager has mapped them all
            time.sleep(0.5)
            later = b.screenshot()
            if later.differences(shot) is None:
                break
            shot = later
        target = rects[f"control-0-{controls - 1}" if controls else "window-0"]
        pointer = (target[0] + target[2] // 2, target[1] + target[3] // 2)
        screen = (b.width, b.height)
        hidden = aids.pixels_of([aids.loupe_rect(pointer, screen), aids.readout_rect(target, screen)])
        ring = [p for p in outline(target) if p not in hidden]
        whole = [(0, b.height // 2), (b.width - 2, b.height // 2)]  # the whole screen offered
        b.move(*pointer)
        times = []
        for _ in range(runs):
            proc = b.start_capture(capture)
            first = offered = None
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline and offered is None:
                shot = b.screenshot()
                now = time.monotonic()
                there = all(shot.pixel(*p) == GREEN for p in ring)
                if first is None and (there or all(shot.pixel(*p) == GREEN for p in whole)):
                    first = now
                if there:
                    offered = now
            times.append(None if offered is None or first is None else 1000 * (offered - first))
            proc.kill()
            proc.wait(30)
            time.sleep(0.5)
    return times


def median(values):
    return statistics.median(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--sizes", default="1366x768,3840x2160")
    parser.add_argument("--memory", default="1920x1080,3840x2160,7680x4320")
    parser.add_argument("--capture", default=None, help="capture.exe to time (default: the build's)")
    parser.add_argument("--windows", default="0",
                        help="counts of other windows on the screen for the timing")
    parser.add_argument("--offer", default="",
                        help="WxC,...: time the offer of the lowest of W windows of C controls")
    args = parser.parse_args()
    capture = Path(args.capture).resolve() if args.capture else bed.program("capture.exe")
    bare = bed.program("bare_snapshot.exe")
    write_bench = bed.program("write_bench.exe")
    parse = lambda text: [tuple(map(int, s.split("x"))) for s in text.split(",") if s]
    try:
        if args.offer:
            for item in args.offer.split(","):
                windows, controls = map(int, item.split("x"))
                times = offer_timing(windows, controls, args.runs, capture)
                shown = " ".join("never" if t is None else f"{t:.0f}" for t in times)
                print(f"{windows} windows of {controls} controls ({windows * (controls + 1)} nodes): "
                      f"the lowest outlined after the first frame, ms: {shown}", flush=True)
            return
        print(f"{'screen':>10} {'snapshot ms (prog/bare)':>26} {'diff':>6} "
              f"{'on screen ms (prog/bare)':>26} {'ratio':>6}")
        counts = [int(n) for n in args.windows.split(",") if n]
        for size, windows in ((s, n) for s in parse(args.sizes) for n in counts):
            if len(counts) > 1 or windows:
                print(f"{'':>11}with {windows} other windows on the screen", flush=True)
            rows = timing(size, args.runs, capture, bare, windows)
            ps = median([r[0] for r in rows["capture"]])
            bs = median([r[0] for r in rows["bare"]])
            pp = median([r[1] for r in rows["capture"]])
            bp = median([r[1] for r in rows["bare"]])
            print(f"{size[0]:>5}x{size[1]:<4} {ps:>12.1f} / {bs:<11.1f} {ps - bs:>+6.1f} "
                  f"{pp:>12.1f} / {bp:<11.1f} {pp / bp:>6.2f}", flush=True)
            for name in ("capture", "bare"):
                shown = " ".join(f"{r[0]:.0f}/{r[1]:.0f}" for r in rows[name])
                print(f"{'':>11}{name} runs (snapshot/on screen): {shown}", flush=True)
        enter_per_pixel = {}
        for size in parse(args.memory):
            m = memory(size, capture, bare, write_bench)
            enter_per_pixel[size] = m["enter_to_file"] / ((size[0] - 1) * (size[1] - 1))
            frame = size[0] * size[1] * 4 / 1024
            print(f"{size[0]:>5}x{size[1]:<4} VmHWM: program {m['capture'] / 1024:.0f} MB, bare "
                  f"{m['bare'] / 1024:.0f} MB, {(m['capture'] - m['bare']) / frame:.2f} frames above"
                  f"; Enter to file {m['enter_to_file']:.1f} ms, one WriteFile "
                  f"{m['write_file'][0]:.1f} ms ({m['write_file'][1]:.1f} ms with a flush), "
                  f"ratio {m['enter_to_file'] / m['write_file'][0]:.1f}"
                  f" ({m['enter_to_file'] / m['write_file'][1]:.1f})", flush=True)
        small, large = enter_per_pixel.get((1920, 1080)), enter_per_pixel.get((7680, 4320))
        if small and large:
            print(f"Enter to file per pixel, 7680x4320 over 1920x1080: {large / small:.2f}",
                  flush=True)
    finally:
        bed.close_all()


if __name__ == "__main__":
    main()
