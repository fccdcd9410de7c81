"""What the selection aids look like and where they go, worked out here on its
own, so that cases can find them on a screenshot and leave their areas out of
comparisons with the frozen picture."""

import bed as bedlib

CELLS, ZOOM = 15, 8          # the loupe: 15 x 15 pixels, each 8 x 8
LOUPE_SIZE = (CELLS * ZOOM + 2, CELLS * ZOOM + 2 + 11 + 1)  # frame, pixels, caption line
LOUPE_GAP = 20               # from the pointer to the loupe's near corner
PAPER, INK = (32, 32, 32), (255, 255, 255)

# The built-in face, 5 x 7: each row's left column is its highest of 5 bits.
GLYPHS = {
    "0": (0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E),
    "1": (0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E),
    "2": (0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F),
    "3": (0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E),
    "4": (0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02),
    "5": (0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E),
    "6": (0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E),
    "7": (0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08),
    "8": (0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E),
    "9": (0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C),
    "A": (0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11),
    "B": (0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E),
    "C": (0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E),
    "D": (0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E),
    "E": (0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F),
    "F": (0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10),
    "#": (0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A),
    ",": (0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08),
    "×": (0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00),
    " ": (0,) * 7,
}


def readout_text(rect):
    return f"{rect[2]} × {rect[3]}"


def put(rgb, w, x, y, colour):
    rgb[(y * w + x) * 3:(y * w + x) * 3 + 3] = bytes(colour)


def print_text(rgb, w, left, top, text):
    for i, ch in enumerate(text):
        for row, bits in enumerate(GLYPHS[ch]):
            for col in range(5):
                if bits & (0x10 >> col):
                    put(rgb, w, left + i * 6 + col, top + row, INK)


def label(text):
    """The readout's picture: the text at (3, 3) on a dark label."""
    w, h = len(text) * 6 - 1 + 6, 7 + 6
    rgb = bytearray(bytes(PAPER) * (w * h))
    print_text(rgb, w, 3, 3, text)
    return bedlib.Picture(w, h, bytes(rgb))


def loupe(picture, pointer):
    """The loupe's picture at `pointer` over `picture`: each pixel around the
    pointer as an 8 x 8 cell inside a 1-pixel frame, a frame round the centre
    cell (black on light pixels, white on dark ones) and a caption line with
    the position and the centre pixel's colour."""
    (w, h), (px, py) = LOUPE_SIZE, pointer
    rgb = bytearray(bytes(PAPER) * (w * h))
    for cy in range(CELLS):
        for cx in range(CELLS):
            x, y = px + cx - CELLS // 2, py + cy - CELLS // 2
            inside = 0 <= x < picture.width and 0 <= y < picture.height
            colour = picture.pixel(x, y) if inside else (0, 0, 0)
            for dy in range(ZOOM):
                for dx in range(ZOOM):
                    put(rgb, w, 1 + cx * ZOOM + dx, 1 + cy * ZOOM + dy, colour)
    r, g, b = picture.pixel(px, py)
    frame = (0, 0, 0) if 3 * r + 6 * g + b > 1275 else (255, 255, 255)
    c = 1 + CELLS // 2 * ZOOM
    for i in range(ZOOM):
        for x, y in ((c + i, c), (c + i, c + ZOOM - 1), (c, c + i), (c + ZOOM - 1, c + i)):
            put(rgb, w, x, y, frame)
    print_text(rgb, w, 3, CELLS * ZOOM + 4, f"{px}, {py}  #{r:02X}{g:02X}{b:02X}")
    return bedlib.Picture(w, h, bytes(rgb))


def readout_rect(rect, screen):
    """Just above the outline's top-left corner, or inside below it when the
    selection touches the top or left edge of the screen."""
    left, top, _, _ = rect
    w, h = label(readout_text(rect)).width, 13
    x, y = min(left - 1, screen[0] - w), top - 1 - 2 - h
    if left - 1 >= 0 and y >= 0:
        return x, y, w, h
    return min(left + 3, screen[0] - w), min(top + 3, screen[1] - h), w, h


def _loupe_start(p, length, limit):
    """One side of the loupe's place: the gap past the pointer, or before it
    at the far edge; with no room for the gap, as far past the pointer as the
    screen allows, or at 0 when only there it leaves the pointer free; from 0
    over the far edge on a screen shorter than the loupe."""
    if p + LOUPE_GAP + length <= limit:
        return p + LOUPE_GAP
    if p - LOUPE_GAP - length >= 0:
        return p - LOUPE_GAP - length
    if p - length >= 0 and p + 1 + length > limit:
        return 0
    return max(0, limit - length)


def loupe_rect(pointer, screen):
    """To the lower right of the pointer, flipped at the right and bottom
    edges, within the screen (cut off at its edge when the screen is smaller)."""
    (px, py), (w, h) = pointer, LOUPE_SIZE
    return _loupe_start(px, w, screen[0]), _loupe_start(py, h, screen[1]), w, h


def with_items(picture, items):
    """`picture` with each (rect, item picture) laid over it, cut off at its
    edges: the screen as the program shows it with those aids."""
    rgb = bytearray(picture.rgb)
    for (left, top, w, h), item in items:
        for y in range(max(top, 0), min(top + h, picture.height)):
            x0, x1 = max(left, 0), min(left + w, picture.width)
            if x0 >= x1:
                continue
            src = ((y - top) * item.width + x0 - left) * 3
            dst = (y * picture.width + x0) * 3
            rgb[dst:dst + (x1 - x0) * 3] = item.rgb[src:src + (x1 - x0) * 3]
    return bedlib.Picture(picture.width, picture.height, bytes(rgb))


def with_loupe(picture, pointer):
    """The frozen `picture` with the loupe at `pointer`, as the screen shows it."""
    screen = (picture.width, picture.height)
    return with_items(picture, [(loupe_rect(pointer, screen), loupe(picture, pointer))])


def pixels_of(rects):
    return {(x, y) for (left, top, w, h) in rects
            for x in range(left, left + w) for y in range(top, top + h)}


def leaving_out(expected, shot, rects):
    """`expected` with the shot's own pixels in `rects`: a comparison of the
    two then sees everything but those areas."""
    rgb = bytearray(expected.rgb)
    for x, y in pixels_of(rects):
        if 0 <= x < expected.width and 0 <= y < expected.height:
            i = (y * expected.width + x) * 3
            rgb[i:i + 3] = shot.rgb[i:i + 3]
    return bedlib.Picture(expected.width, expected.height, bytes(rgb))


GREEN = (0, 255, 0)


def outline_ring(rect):
    """The pixels of the 2-pixel outline of `rect`: the pen is centred on the
    rectangle's outermost columns and rows."""
    left, top, w, h = rect
    far_x, far_y = max(left, left + w - 1), max(top, top + h - 1)
    ring = set()
    for y in range(top - 1, far_y + 1):
        for x in range(left - 1, far_x + 1):
            if x in (left - 1, left, far_x - 1, far_x) or y in (top - 1, top, far_y - 1, far_y):
                ring.add((x, y))
    return ring


def with_outline(picture, rect):
    rgb = bytearray(picture.rgb)
    for x, y in outline_ring(rect):
        if 0 <= x < picture.width and 0 <= y < picture.height:
            put(rgb, picture.width, x, y, GREEN)
    return bedlib.Picture(picture.width, picture.height, bytes(rgb))


def handle_rects(rect):
    """The selection's eight handles: 6 x 6 squares centred on its first and
    last column and row and on the middles between them."""
    left, top, w, h = rect
    xs = (left, (left + left + w - 1) // 2, left + w - 1)
    ys = (top, (top + top + h - 1) // 2, top + h - 1)
    return [(x - 3, y - 3, 6, 6) for x in xs for y in ys if (x, y) != (xs[1], ys[1])]


def idle_screen(picture, pointer, offered=None, with_the_loupe=True):
    """The screen before any drag with the pointer at `pointer`: the offered
    rectangle (over no window the whole screen) outlined with its size beside
    it, and the loupe."""
    screen = (picture.width, picture.height)
    offered = offered or (0, 0, *screen)
    items = [(readout_rect(offered, screen), label(readout_text(offered)))]
    if with_the_loupe:
        items.append((loupe_rect(pointer, screen), loupe(picture, pointer)))
    return with_items(with_outline(picture, offered), items)
