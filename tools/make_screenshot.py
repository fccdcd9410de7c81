#!/usr/bin/python3
"""Makes docs/screenshot.png, the README's picture of the tool in use: the
real program under Wine on the end-to-end bed's virtual screen over the
sample desktop, with a dragged selection and its action bar.

  /usr/bin/python3 tools/make_screenshot.py [--exe build/windows/capture.exe]

Needs build/windows/capture.exe and build/native/xbed. Make it again after
the program's look changed.
"""

import argparse
import sys
import tempfile
from pathlib import Path

import demo_capture

ROOT = demo_capture.ROOT


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=str(ROOT / "build" / "windows" / "capture.exe"))
    parser.add_argument("--out", default=str(ROOT / "docs" / "screenshot.png"))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="screenshot-") as work:
        code, saved, overlay = demo_capture.demonstrate(Path(work), Path(args.exe).resolve())
    if code != 0 or saved is None:
        print(f"capture.exe ended with {code}; no screenshot made", file=sys.stderr)
        return 1
    Path(args.out).write_bytes(overlay.png())
    print(f"{args.out}: {overlay.width} x {overlay.height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
