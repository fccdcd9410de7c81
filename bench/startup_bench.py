"""Start-up, drag, save and copy benchmark: the real capture.exe against floors
that do the same system work and nothing else, all under Wine on a screen of
their own, timed from outside by xprobe.

Start-up: for each screen size, sets of runs in which capture.exe and the bare
snapshot program (bench/bare_snapshot.cpp, whose picture takes the program's
path to the screen) start in turns, after one warm-up run each. xprobe tells,
from the start of the process, when the snapshot was taken and when the frozen
picture first stayed on the screen. Every set is printed; the figure is the
median of the sets' ratios. The older floor (one plain window that blits its
section, `bare_snapshot --plain`) runs in the same turns, so that what the path
to the screen alone costs is in the table.

Drag: the time from each motion event to the outline's corner by the pointer
on the X screen, over whole drags (the first step included), for capture.exe
(with its readout and loupe) and for the bare program's 2-pixel outline, in
turns.

Memory and output: the peak memory (VmHWM) of each process, the highest of
three runs: capture.exe after a drag over the whole screen and a save with
Enter, and after the same drag and a copy with Ctrl+C; the bare program once
its picture is shown. The saves also give the median time from Enter to the
complete file on disk, beside the fair floor's: write_bench writing a new file
of as many bytes in the same folder, in the same pieces, renamed to a new name,
one save per process, taken in turns with the program's saves.

    python3 bench/startup_bench.py [--sets N] [--runs N] [--sizes WxH,...]
        [--drag WxH,...] [--memory WxH,...]

The saves at 1920 x 1080 and 7680 x 4320 also give the cost per pixel of the
whole save, from Enter to the file, at 8K over 1080p.
"""

import argparse
import os
import statistics
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))
import bed  # noqa: E402  the end-to-end bed: Xvfb, the Wine prefix, the builds


def load():
    return "load " + " ".join(f"{x:.2f}" for x in os.getloadavg())


def probe(b, exe, *options, args=()):
    """Runs exe under xprobe; (snapshot ms, painted ms, enter-to-file ms, peak kB, steps)."""
    tool = bed.native_build() / "xprobe"
    command = [str(tool), *map(str, options), "--", bed.WINE, str(exe), *args]
    result = subprocess.run(command, env=b.env, capture_output=True, timeout=180,
                            cwd=str(bed.windows_build()))
    lines = result.stdout.decode().splitlines()
    fields = lines[0].split() if lines else []
    if result.returncode != 0 or len(fields) != 4:
        raise RuntimeError(f"xprobe {exe.name}: rc {result.returncode} "
                           f"{result.stdout.decode()} {result.stderr.decode()}")
    snap, painted, enter, peak = map(float, fields)
    steps = []
    if len(lines) > 1 and lines[1].startswith("steps:"):
        steps = [float(s) for s in lines[1].split()[1:]]
    return snap, painted, enter, int(peak), steps


def desktop(b):
    return bed.prefix().home / "Desktop"


def picture_file_size(w, h):
    return 54 + ((24 * w + 31) // 32) * 4 * h


def clear_desktop(b):
    for f in desktop(b).glob("*"):
        if f.is_file():
            f.unlink()


def median(values):
    return statistics.median(values)


FLOORS = (("bare", ()), ("plain", ("--plain",)))


def startup(size, sets, runs, capture, bare):
    w, h = size
    ratios, diffs = [], []
    with bed.Bed(w, h) as b:
        probe(b, bare)  # warm Wine's caches for every program
        probe(b, bare, args=("--plain",))
        probe(b, capture)
        for n in range(1, sets + 1):
            rows = {"capture": [], "bare": [], "plain": []}
            for _ in range(runs):
                for name, args in FLOORS:
                    rows[name].append(probe(b, bare, args=args))
                rows["capture"].append(probe(b, capture))
            ps, bs, qs = (median([r[0] for r in rows[k]]) for k in ("capture", "bare", "plain"))
            pp, bp, qp = (median([r[1] for r in rows[k]]) for k in ("capture", "bare", "plain"))
            ratios.append(pp / bp)
            diffs.append(ps - bs)
            print(f"{w:>5}x{h:<4} set {n}: snapshot {ps:6.1f} / {bs:<6.1f} ({ps - bs:+5.1f}); "
                  f"on screen {pp:6.1f} / {bp:<6.1f} ratio {pp / bp:5.2f}; plain floor "
                  f"{qp:6.1f} (ratio {pp / qp:4.2f}); {load()}", flush=True)
            for name in rows:
                shown = " ".join(f"{r[0]:.0f}/{r[1]:.0f}" for r in rows[name])
                print(f"{'':>11}{name} runs (snapshot/on screen): {shown}", flush=True)
    print(f"{w:>5}x{h:<4} start-up: median of {sets} sets' ratios {median(ratios):.2f} "
          f"(sets {' '.join(f'{r:.2f}' for r in ratios)}); snapshot {median(diffs):+.1f} ms "
          f"from the bare program's", flush=True)


def drag(size, runs, steps, capture, bare):
    w, h = size
    times = {"capture": [], "bare": []}
    firsts = {"capture": [], "bare": []}
    by_step = {"capture": {}, "bare": {}}  # step number: its times over the runs
    with bed.Bed(w, h) as b:
        probe(b, bare)
        probe(b, capture)
        for _ in range(runs):
            for name, exe in (("bare", bare), ("capture", capture)):
                got = probe(b, exe, "--drag-steps", steps)[4]
                seen = [t for t in got if t >= 0]
                if len(seen) < len(got) or not seen:
                    print(f"{'':>11}{name}: {len(got) - len(seen)} of {len(got)} steps not seen",
                          flush=True)
                if seen:
                    times[name] += seen
                    firsts[name].append(got[0])
                for i, t in enumerate(got):
                    if t >= 0:
                        by_step[name].setdefault(i, []).append(t)
    floor = median(times["bare"])
    prog = times["capture"]
    print(f"{w:>5}x{h:<4} drag steps: program median {median(prog):.2f} ms, first "
          f"{' '.join(f'{t:.1f}' for t in firsts['capture'])}, worst {max(prog):.1f}; floor "
          f"median {floor:.2f} ms (first {' '.join(f'{t:.1f}' for t in firsts['bare'])}, worst "
          f"{max(times['bare']):.1f}); median {median(prog) / floor:.2f}x, worst "
          f"{max(prog) / floor:.2f}x the floor's median; {load()}", flush=True)
    # Each step grows the outline, and the screen takes the rectangle that
    # holds it: the same step of the floor, of the same size, beside it too.
    same = [max(by_step["capture"][i]) / median(by_step["bare"][i])
            for i in by_step["capture"] if i in by_step["bare"]]
    if same:
        print(f"{'':>11}against the floor's step of the same size: worst {max(same):.2f}x, "
              f"median {median(same):.2f}x", flush=True)


def write_floor(b, w, h, write_bench):
    result = subprocess.run([bed.WINE, str(write_bench), ".", str(w), str(h)], env=b.env,
                            capture_output=True, timeout=120, cwd=str(desktop(b)))
    if result.returncode != 0:
        raise RuntimeError(f"write_bench: rc {result.returncode} {result.stderr.decode()}")
    return float(result.stdout.decode().split()[0])


def memory(size, capture, bare, write_bench, runs=3):
    """The highest peaks of `runs` starts of each program (capture.exe with a
    full-screen save into an empty desktop, and with a full-screen copy), and
    the medians of Enter to file and of the fair floor's save, taken in turns."""
    w, h = size
    # A drag from corner to corner leaves out the last column and row.
    bytes_ = picture_file_size(w - 1, h - 1)
    peaks = {"save": [], "copy": [], "bare": []}
    enters, floors = [], []
    with bed.Bed(w, h) as b:
        probe(b, bare)
        clear_desktop(b)
        write_floor(b, w - 1, h - 1, write_bench)  # warm the floor's start as the probe's
        for _ in range(runs):
            clear_desktop(b)
            _, _, enter, peak, _ = probe(b, capture, "--drag-save", desktop(b), bytes_)
            peaks["save"].append(peak)
            enters.append(enter)
            clear_desktop(b)
            floors.append(write_floor(b, w - 1, h - 1, write_bench))
            peaks["copy"].append(probe(b, capture, "--drag-copy")[3])
            peaks["bare"].append(probe(b, bare)[3])
        clear_desktop(b)
    return {"save": max(peaks["save"]), "copy": max(peaks["copy"]), "bare": max(peaks["bare"]),
            "enter_to_file": median(enters), "floor": median(floors),
            "enters": enters, "floors": floors}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sets", type=int, default=3)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--sizes", default="1366x768,3840x2160")
    parser.add_argument("--drag", default="3840x2160,7680x4320")
    parser.add_argument("--drag-runs", type=int, default=3)
    parser.add_argument("--drag-steps", type=int, default=30)
    parser.add_argument("--memory", default="1366x768,1920x1080,3840x2160,7680x4320")
    parser.add_argument("--capture", default=None, help="capture.exe to time (default: the build's)")
    args = parser.parse_args()
    capture = Path(args.capture).resolve() if args.capture else bed.program("capture.exe")
    bare = bed.program("bare_snapshot.exe")
    write_bench = bed.program("write_bench.exe")
    parse = lambda text: [tuple(map(int, s.split("x"))) for s in text.split(",") if s]
    try:
        print(f"program: {capture}; {load()}", flush=True)
        for size in parse(args.sizes):
            startup(size, args.sets, args.runs, capture, bare)
        for size in parse(args.drag):
            drag(size, args.drag_runs, args.drag_steps, capture, bare)
        enter_per_pixel = {}
        for size in parse(args.memory):
            m = memory(size, capture, bare, write_bench)
            enter_per_pixel[size] = m["enter_to_file"] / ((size[0] - 1) * (size[1] - 1))
            frame = size[0] * size[1] * 4 / 1024
            print(f"{size[0]:>5}x{size[1]:<4} VmHWM above the bare program ({m['bare'] / 1024:.0f}"
                  f" MB): save {(m['save'] - m['bare']) / frame:.2f} frames "
                  f"({m['save'] / 1024:.0f} MB), copy {(m['copy'] - m['bare']) / frame:.2f} frames "
                  f"({m['copy'] / 1024:.0f} MB); Enter to file {m['enter_to_file']:.1f} ms, fair "
                  f"floor {m['floor']:.1f} ms, ratio {m['enter_to_file'] / m['floor']:.2f} "
                  f"(program {' '.join(f'{t:.0f}' for t in m['enters'])}; floor "
                  f"{' '.join(f'{t:.0f}' for t in m['floors'])}); {load()}", flush=True)
        small, large = enter_per_pixel.get((1920, 1080)), enter_per_pixel.get((7680, 4320))
        if small and large:
            print(f"Enter to file per pixel, 7680x4320 over 1920x1080: {large / small:.2f}",
                  flush=True)
    finally:
        bed.close_all()


if __name__ == "__main__":
    main()
