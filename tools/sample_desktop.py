"""A desktop picture of the project's own for demonstrations and the README's
screenshot: a sky-to-sea wallpaper with two windows on it, one of them a
chart. Deterministic, standard library only.

  sample_desktop(width, height) -> bytes, RGB, top row first
"""


def _lerp(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


class _Board:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.rgb = bytearray(width * height * 3)

    def fill(self, x, y, w, h, colour):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        run = bytes(colour) * (x1 - x0)
        for row in range(y0, y1):
            start = (row * self.w + x0) * 3
            self.rgb[start:start + len(run)] = run

    def frame(self, x, y, w, h, colour):
        self.fill(x, y, w, 1, colour)
        self.fill(x, y + h - 1, w, 1, colour)
        self.fill(x, y, 1, h, colour)
        self.fill(x + w - 1, y, 1, h, colour)


def _window(board, x, y, w, h, title_colour):
    board.fill(x + 6, y + 6, w, h, (30, 40, 60))          # shadow
    board.fill(x, y, w, h, (250, 250, 252))
    board.fill(x, y, w, 30, title_colour)
    for i, colour in enumerate(((232, 72, 72), (240, 190, 60), (80, 190, 90))):
        board.fill(x + w - 26 - i * 22, y + 9, 12, 12, colour)
    board.frame(x, y, w, h, (120, 130, 150))


def sample_desktop(width, height):
    board = _Board(width, height)
    sky_top, sky_low = (46, 84, 150), (150, 190, 230)
    sea_top, sea_low = (40, 120, 150), (18, 52, 84)
    horizon = height * 3 // 5
    for y in range(height):
        if y < horizon:
            colour = _lerp(sky_top, sky_low, y / horizon)
        else:
            colour = _lerp(sea_top, sea_low, (y - horizon) / max(1, height - horizon))
        board.fill(0, y, width, 1, colour)
    # a low sun on the horizon
    cx, cy, r = width * 3 // 4, horizon, height // 9
    for dy in range(-r, 1):
        half = int((r * r - dy * dy) ** 0.5)
        board.fill(cx - half, cy + dy, 2 * half, 1, (250, 214, 120))
    # a text editor
    ex, ey, ew, eh = width // 12, height // 8, width * 5 // 12, height * 9 // 16
    _window(board, ex, ey, ew, eh, (58, 96, 170))
    for i in range(14):
        length = (ew - 60) * (3 + (i * 7) % 5) // 7
        board.fill(ex + 24, ey + 52 + i * 22, length, 8, (90, 100, 120) if i % 5 else (40, 110, 200))
    # a bar chart
    cw, ch = width * 3 // 10, height * 2 // 5
    chx, chy = width * 7 // 12, height // 5
    _window(board, chx, chy, cw, ch, (44, 140, 100))
    base = chy + ch - 24
    bars = (0.35, 0.6, 0.45, 0.8, 0.7, 0.95)
    step = (cw - 40) // len(bars)
    for i, part in enumerate(bars):
        tall = int((ch - 80) * part)
        board.fill(chx + 24 + i * step, base - tall, step - 14,
                   tall, _lerp((60, 160, 220), (230, 110, 60), i / (len(bars) - 1)))
    board.fill(chx + 20, base, cw - 40, 2, (80, 80, 90))
    # a task bar
    board.fill(0, height - 40, width, 40, (28, 32, 44))
    board.fill(8, height - 32, 24, 24, (0, 200, 90))
    for i in range(4):
        board.fill(48 + i * 52, height - 32, 40, 24, (70, 80, 100))
    return bytes(board.rgb)
