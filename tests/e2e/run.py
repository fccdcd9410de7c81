#!/usr/bin/python3
"""Runs the end-to-end cases (tests/e2e/test_*.py) against the real program,
and the in-process suites under Wine (test_inprocess.py) on the same bed,
several at a time.

  /usr/bin/python3 tests/e2e/run.py --native-build build/native \\
      --windows-build build/windows [--clang-windows-build DIR] [--work DIR]
      [--keep] [--jobs N] [--counts FILE] [NAME ...]

NAME picks the cases whose full name contains it ("inprocess" picks the
in-process suites). No display is needed: each screen size gets an Xvfb and a
window manager of its own.

The cases of one test class share their screens, so a class is the unit of
work (a long class is cut into parts, each on screens of its own). One Wine
prefix is booted, then copied for each worker: a worker is a folder of its
own (prefix, home, logs, pictures) in which one class after another runs,
each in a Python process of its own; the workers run at the same time, as
many as --jobs (by default one for every two cores the run may use, and two
where it may use two or three). A class or case kept for a quiet machine
runs after all others, alone. The output of a class shows when it is done,
with the logs of the programs a failed case ran; the folder of a worker
that ran a failed case is kept. The scratch folder is removed after a clean
run unless --keep or --work is given.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
import bed  # noqa: E402  (reads its paths from the environment when used)

# About how long each class takes on a quiet machine, in seconds: the longest
# start first, so that the run does not end waiting for one of them, and a
# class longer than the run's share of one worker is cut into parts (each on
# a screen of its own). A class not named here counts as the start of its
# screen and CASE_SECONDS for each of its cases.
EXPECTED_SECONDS = {
    "Save1366x768": 51, "Marks": 38, "QuickCopy7680x4320": 35, "ClipboardCase": 34,
    "InterruptedSave3840x2160": 32, "InProcessAlone": 32, "AdjustingTheSelection": 30,
    "SelectionAids": 23, "EightKCopyCase": 21, "SelectingWindows": 15, "NoDisplayCase": 15,
    "DemonstrationSignalCase": 14, "QuickCopy3840x2160": 14, "InProcess": 10,
    "InProcessClang": 10, "CaptureInFront": 10,
    # run.sh's deadlines for a clipboard helper that stopped answering: 150 s.
    "StoppedHelperCase": 155, "PhasesAndInputs": 32, "TextField": 13,
    "MarksOnAScreenTooSmallForTheToolBarsRow": 12, "ColourKey": 11,
    "LauncherSavedPictureCase": 10,
}
SCREEN_SECONDS, CASE_SECONDS = 2, 4

# Classes whose cases race against the program so tightly that a loaded
# machine can fail them: they run last, with nothing beside them. The
# interrupted saves kill the program while it writes a 24 MB file, which it
# does in a few tens of milliseconds: with other cases beside it the watcher
# saw the file only once the write was over, six times in a row.
# The fade of the notice bar is followed by `xbed watch-opacity`, which reads
# each new opacity after the change: when it is kept waiting for the last
# few ticks, the notice is gone before it reads them. A class or one case of
# a class ("Class.test_name") may be named.
QUIET = {"InterruptedSave3840x2160", "Save1366x768.test_notice_bar_shows_red_text_and_fades_out"}

# A class still running after this long is stopped and counts as failed.
CLASS_TIMEOUT_S = 1800


def parse():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native-build", default="build/native",
                        help="folder with xbed")
    parser.add_argument("--clang-windows-build",
                        help="a second Windows tree whose runtime_tests.exe runs too")
    parser.add_argument("--windows-build", default="build/windows",
                        help="folder with capture.exe, wintool.exe, runtime_tests.exe and the test builds")
    parser.add_argument("--work", help="scratch folder of the run (kept)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    parser.add_argument("--jobs", type=int,
                        help="workers at a time (default: half the usable cores; 2 on 2 or 3)")
    parser.add_argument("--counts", help="file to write 'PASSED FAILED SKIPPED' into at the end")
    parser.add_argument("--worker", help=argparse.SUPPRESS)   # a worker's folder
    parser.add_argument("--result", help=argparse.SUPPRESS)   # where it writes its result
    parser.add_argument("names", nargs="*", help="run only cases whose name holds one")
    return parser.parse_args()


class Result(unittest.TextTestResult):
    """Shows the logs of the programs that a failed case ran."""

    passed = 0

    def startTest(self, test):
        self._first_log = len(bed.LOG_FILES)
        super().startTest(test)

    def addSuccess(self, test):
        super().addSuccess(test)
        self.passed += 1

    def _show_logs(self):
        for path in bed.LOG_FILES[getattr(self, "_first_log", 0):]:
            if not path.is_file() or path.stat().st_size == 0:
                continue
            lines = path.read_bytes().decode("utf-8", "replace").splitlines()
            self.stream.write(f"\n    --- {path} (last {min(len(lines), 40)} lines)\n")
            for line in lines[-40:]:
                self.stream.write(f"    | {line}\n")
        self.stream.flush()

    def addFailure(self, test, err):
        super().addFailure(test, err)
        self._show_logs()

    def addError(self, test, err):
        super().addError(test, err)
        self._show_logs()


def selected(suite, names):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from selected(item, names)
        elif not names or any(n in item.id() for n in names):
            yield item


def classes(cases):
    """The selected cases by class, in the order found: {class id: [case ids]}.
    A class that another test file imports is found there too; it runs once."""
    found = {}
    for case in cases:
        ids = found.setdefault(case.id().rsplit(".", 1)[0], [])
        if case.id() not in ids:
            ids.append(case.id())
    return found


def usable_cores():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def default_jobs():
    """One worker for every two cores, and two on two or three: a worker
    mostly waits for the program and the screen."""
    cores = usable_cores()
    return min(cores, max(2, cores // 2))


# ---------------------------------------------------------------- a worker


def run_worker(args):
    """Runs the given cases in one process, in the worker's folder; writes
    what passed and failed to args.result."""
    os.environ["E2E_WORK"] = args.worker
    suite = unittest.defaultTestLoader.loadTestsFromNames(args.names)
    runner = unittest.TextTestRunner(stream=sys.stdout, verbosity=2, resultclass=Result)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        result = runner.run(suite)
    finally:
        bed.close_all()  # Xvfb and Wine of a run cut short
    failed = [t.id() for t, _ in result.failures + result.errors]
    failed += [t.id() for t in result.unexpectedSuccesses]
    Path(args.result).write_text(json.dumps({
        "run": result.testsRun, "passed": result.passed,
        "failed": failed, "skipped": len(result.skipped)}))
    return 0 if not failed else 1


# ---------------------------------------------------------------- the run


def boot_template(work):
    """A booted prefix and its home in work/boot, from a small bed of its
    own (the prefix's Desktop and other folders are links into the home)."""
    folder = work / "boot"
    os.environ["E2E_WORK"] = str(folder)
    try:
        with bed.Bed(320, 200):
            pass
    except BaseException:
        for path in bed.LOG_FILES:
            if path.is_file() and path.stat().st_size:
                print(f"--- {path}\n{path.read_text(errors='replace')[-4000:]}")
        raise
    return folder


def copy_prefix(template, worker):
    """The template's prefix and home in a worker's folder, with every link
    into the template pointing at the worker's own home instead."""
    worker.mkdir(parents=True, exist_ok=True)
    for name in ("prefix", "home"):
        subprocess.run(["cp", "-a", "--reflink=auto", str(template / name), str(worker / name)],
                       check=True)
    old, new = str(template) + "/", str(worker) + "/"
    for top, dirs, files in os.walk(worker):
        for name in dirs + files:
            path = os.path.join(top, name)
            if os.path.islink(path):
                target = os.readlink(path)
                if target.startswith(old) or target + "/" == old:
                    os.unlink(path)
                    os.symlink(new + target[len(old):], path)


def prepare_launcher():
    """What scripts/run.sh builds on its first use, built once now, so that
    launchers started by cases at the same time find it all built: its X
    clipboard keeper (a run against a display that is not there stops right
    after building it) and the programs it starts. Keeps a failure in
    prepare_launcher.failure."""
    prepare_launcher.failure = None
    try:
        build_for_launcher()
    except Exception as failure:  # noqa: BLE001  (raised again by the caller)
        prepare_launcher.failure = failure


def build_for_launcher():
    free = next(n for n in range(800, 900) if not Path(f"/tmp/.X11-unix/X{n}").exists())
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    env["DISPLAY"] = f":{free}"
    subprocess.run(["bash", "scripts/run.sh"], cwd=ROOT, env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    for command in (["bash", "scripts/build.sh", "capture", "clipboard_export"],
                    ["cmake", "--build", "build/native", "--target", "xbed"]):
        subprocess.run(command, cwd=ROOT, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       check=True, timeout=600)


class Task:
    """One class, or a part of one, run in a process of its own."""

    def __init__(self, name, cases, expected=None, quiet=None):
        self.name, self.cases = name, cases
        self.quiet = name.split(".")[1] in QUIET if quiet is None else quiet
        self.expected = expected or EXPECTED_SECONDS.get(
            name.split(".")[1], SCREEN_SECONDS + CASE_SECONDS * len(cases))
        self.result = None


def quiet_case(case):
    return ".".join(case.split(".")[1:]) in QUIET


def tasks_for(found, jobs):
    """The classes as tasks; the quiet cases of a class as a task of their
    own; each class that takes longer than a worker's share of the whole run
    cut into parts of about that share."""
    whole = []
    for name, cases in found.items():
        alone = [c for c in cases if quiet_case(c)]
        rest = [c for c in cases if not quiet_case(c)]
        if alone:
            whole.append(Task(f"{name}.quiet", alone, SCREEN_SECONDS + CASE_SECONDS * len(alone),
                              quiet=True))
        if rest:
            whole.append(Task(name, rest))
    share = sum(t.expected for t in whole) / jobs
    tasks = []
    for task in whole:
        parts = min(len(task.cases), int(task.expected // share) + 1) if not task.quiet else 1
        if parts == 1:
            tasks.append(task)
            continue
        size = -(-len(task.cases) // parts)
        for i in range(0, len(task.cases), size):
            tasks.append(Task(f"{task.name}.part{i // size + 1}", task.cases[i:i + size],
                              task.expected * min(size, len(task.cases) - i) / len(task.cases),
                              quiet=False))
    return tasks


def start_task(task, worker, work):
    task.worker = worker
    task.out = work / "out" / f"{task.name}.txt"
    task.out.parent.mkdir(exist_ok=True)
    task.result_path = work / "out" / f"{task.name}.json"
    task.result_path.unlink(missing_ok=True)
    with open(task.out, "wb") as out:
        task.popen = subprocess.Popen(
            [sys.executable, str(Path(__file__).resolve()), "--worker", str(worker),
             "--result", str(task.result_path), *task.cases],
            cwd=HERE, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
    task.began = time.monotonic()


def finish_task(task, number, total):
    try:
        task.result = json.loads(task.result_path.read_text())
    except (OSError, ValueError):
        task.result = {"run": len(task.cases), "passed": 0, "failed": list(task.cases),
                       "skipped": 0}
        task.crashed = task.popen.returncode
    r = task.result
    seconds = time.monotonic() - task.began
    text = task.out.read_bytes().decode("utf-8", "replace")
    print(f"\n==== [{number}/{total}] {task.name} on {task.worker.name}: {r['passed']} passed, "
          f"{len(r['failed'])} failed, {r['skipped']} skipped in {seconds:.0f} s", flush=True)
    sys.stdout.write(text)
    if getattr(task, "crashed", None) is not None:
        print(f"(the class's process ended with {task.crashed} and wrote no result)")
    if r["failed"]:
        print(f"---- its worker's folder (prefix, home, logs, pictures) is kept: {task.worker}")
    sys.stdout.flush()


def run_all(tasks, workers, work):
    """Runs the tasks on the workers, longest first, the quiet ones last and
    alone. Returns the tasks in the order they finished."""
    waiting = sorted((t for t in tasks if not t.quiet), key=lambda t: -t.expected)
    quiet = sorted((t for t in tasks if t.quiet), key=lambda t: -t.expected)
    free, running, done = list(workers), [], []
    while waiting or quiet or running:
        while free and (waiting or (quiet and not running)):
            task = (waiting or quiet).pop(0)
            start_task(task, free.pop(0), work)
            running.append(task)
            if task.quiet:
                break
        time.sleep(0.2)
        for task in list(running):
            code = task.popen.poll()
            if code is None and time.monotonic() - task.began > CLASS_TIMEOUT_S:
                print(f"\n{task.name} still runs after {CLASS_TIMEOUT_S} s: stopped", flush=True)
                stop(task)
                code = task.popen.returncode
            if code is not None:
                running.remove(task)
                free.append(task.worker)
                done.append(task)
                finish_task(task, len(done), len(tasks))
    return done


def stop(task):
    if task.popen.poll() is None:
        task.popen.send_signal(signal.SIGTERM)
        try:
            task.popen.wait(60)
        except subprocess.TimeoutExpired:
            task.popen.kill()
            task.popen.wait(10)


def main():
    args = parse()
    if args.worker:
        return run_worker(args)
    began = time.monotonic()
    os.environ.pop("DISPLAY", None)
    os.environ["E2E_NATIVE_BUILD"] = str(Path(args.native_build).resolve())
    os.environ["E2E_WINDOWS_BUILD"] = str(Path(args.windows_build).resolve())
    if args.clang_windows_build:
        os.environ["E2E_CLANG_WINDOWS_BUILD"] = str(Path(args.clang_windows_build).resolve())
    work = Path(args.work).resolve() if args.work else Path(tempfile.mkdtemp(prefix="e2e-"))
    work.mkdir(parents=True, exist_ok=True)
    print(f"e2e scratch folder: {work}", flush=True)

    found = unittest.TestLoader().discover(str(HERE), pattern="test_*.py",
                                           top_level_dir=str(HERE))
    chosen = classes(selected(found, args.names))
    jobs = max(1, min(args.jobs or default_jobs(), sum(len(c) for c in chosen.values())))
    tasks = tasks_for(chosen, jobs)
    jobs = min(jobs, len(tasks))
    print(f"e2e: {sum(len(t.cases) for t in tasks)} cases in {len(chosen)} classes "
          f"({len(tasks)} parts), {jobs} at a time ({usable_cores()} cores)", flush=True)

    tasks_running = []
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        if tasks:
            # The launcher's builds beside the boot (they need no screen).
            prepared = threading.Thread(target=prepare_launcher)
            prepared.start()
            try:
                template = boot_template(work)
            finally:
                prepared.join()
            if prepare_launcher.failure:
                raise prepare_launcher.failure
            workers = [work / f"worker-{i}" for i in range(1, jobs + 1)]
            fresh = [w for w in workers if not (w / "prefix" / "system.reg").is_file()]
            copies = [threading.Thread(target=copy_prefix, args=(template, w)) for w in fresh]
            for thread in copies:
                thread.start()
            for thread in copies:
                thread.join()
            print(f"e2e: prefix booted and copied for {jobs} workers in "
                  f"{time.monotonic() - began:.0f} s", flush=True)
            tasks_running = tasks
            run_all(tasks, workers, work)
    finally:
        for task in tasks_running:
            if getattr(task, "popen", None) is not None:
                stop(task)

    results = [t.result for t in tasks if t.result]
    passed = sum(r["passed"] for r in results)
    failed = [name for r in results for name in r["failed"]]
    skipped = sum(r["skipped"] for r in results)
    ran = sum(r["run"] for r in results)
    print(f"\ne2e: wall time {time.monotonic() - began:.0f} s with {jobs} workers")
    for name in failed:
        print(f"FAILED: {name}")
    print(f"e2e: {passed} passed, {len(failed)} failed, {skipped} skipped", flush=True)
    if args.counts:
        Path(args.counts).write_text(f"{passed} {len(failed)} {skipped}\n")
    if not failed and ran and not (args.keep or args.work):
        shutil.rmtree(work, ignore_errors=True)
    elif failed:
        print(f"logs and pictures are kept in {work}")
    return 0 if not failed and ran else 1


if __name__ == "__main__":
    sys.exit(main())
