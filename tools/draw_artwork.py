#!/usr/bin/env python3
"""Draw the program's artwork procedurally and write it into assets/.

Every picture is a 24-bit uncompressed BMP (BITMAPFILEHEADER plus a 40-byte
BITMAPINFOHEADER, bottom-up rows, BGR order, rows zero-padded to a multiple of
four bytes, no colour table, pixel data at offset 54).  The program's icon,
capture.ico, holds the same drawing at several sizes: 32-bit BMP images with
their transparency masks, and a PNG image for the largest size.

Only the standard library is used and nothing depends on time or randomness,
so running the script again produces byte-identical files.

Usage:  python3 tools/draw_artwork.py [output_dir]
        (output_dir defaults to the repository's assets/ folder)
"""

import math
import os
import struct
import sys
import zlib

# Sub-samples per pixel along each axis used for anti-aliasing.
SS = 4


# --------------------------------------------------------------------------
# Canvas and BMP writer
# --------------------------------------------------------------------------

class Canvas:
    """An RGB image held as floating point values in 0..255."""

    def __init__(self, width, height, colour=(255, 255, 255)):
        self.w = width
        self.h = height
        self.px = [[list(map(float, colour)) for _ in range(width)]
                   for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        if alpha <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        if alpha > 1.0:
            alpha = 1.0
        p = self.px[y][x]
        for i in range(3):
            p[i] = p[i] * (1.0 - alpha) + colour[i] * alpha

    def set(self, x, y, colour):
        self.blend(x, y, colour, 1.0)

    def fill_shape(self, inside, colour, alpha=1.0, bbox=None):
        """Paint `colour` where inside(px, py) is true, with box-filtered
        coverage from SS x SS sub-samples per pixel.  Coordinates are
        continuous: pixel (x, y) covers [x, x+1) x [y, y+1)."""
        if bbox is None:
            x0, y0, x1, y1 = 0, 0, self.w, self.h
        else:
            x0 = max(0, int(math.floor(bbox[0])))
            y0 = max(0, int(math.floor(bbox[1])))
            x1 = min(self.w, int(math.ceil(bbox[2])) + 1)
            y1 = min(self.h, int(math.ceil(bbox[3])) + 1)
        offs = [(i + 0.5) / SS for i in range(SS)]
        total = SS * SS
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for oy in offs:
                    for ox in offs:
                        if inside(x + ox, y + oy):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, alpha * hits / total)

    def to_bmp(self):
        row_bytes = self.w * 3
        pad = (4 - row_bytes % 4) % 4
        stride = row_bytes + pad
        image_size = stride * self.h
        file_size = 54 + image_size
        out = bytearray()
        # BITMAPFILEHEADER
        out += struct.pack('<2sIHHI', b'BM', file_size, 0, 0, 54)
        # BITMAPINFOHEADER (BI_RGB, 2835 px/m = 72 dpi)
        out += struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0,
                           image_size, 2835, 2835, 0, 0)
        for y in range(self.h - 1, -1, -1):          # bottom-up rows
            row = self.px[y]
            for x in range(self.w):
                r, g, b = (clamp_byte(c) for c in row[x])
                out += bytes((b, g, r))
            out += b'\x00' * pad
        assert len(out) == file_size
        return bytes(out)


def clamp_byte(v):
    v = int(math.floor(v + 0.5))
    return 0 if v < 0 else 255 if v > 255 else v


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


# --------------------------------------------------------------------------
# Geometry helpers (all return predicates usable with Canvas.fill_shape)
# --------------------------------------------------------------------------

def dist_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    len2 = dx * dx + dy * dy
    if len2 == 0.0:
        return math.hypot(px - ax, py - ay)
    t = ((px - ax) * dx + (py - ay) * dy) / len2
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def polyline(points, width):
    """Thick polyline with round caps and joins."""
    half = width / 2.0
    segs = list(zip(points[:-1], points[1:]))

    def inside(px, py):
        for (ax, ay), (bx, by) in segs:
            if dist_to_segment(px, py, ax, ay, bx, by) <= half:
                return True
        return False
    return inside


def polygon(points):
    """Even-odd point-in-polygon test."""
    n = len(points)

    def inside(px, py):
        c = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > py) != (yj > py):
                xc = xi + (py - yi) * (xj - xi) / (yj - yi)
                if px < xc:
                    c = not c
            j = i
        return c
    return inside


def round_rect(x0, y0, x1, y1, r):
    def inside(px, py):
        if px < x0 or px > x1 or py < y0 or py > y1:
            return False
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def rect(x0, y0, x1, y1):
    def inside(px, py):
        return x0 <= px < x1 and y0 <= py < y1
    return inside


def bbox_of(points, margin):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs) - margin, min(ys) - margin,
            max(xs) + margin, max(ys) + margin)


# --------------------------------------------------------------------------
# Bars
# --------------------------------------------------------------------------

BAR_FRAME = (128, 138, 152)


def bar_strip(w, h):
    """The bars' ground: a soft left-to-right gradient, slightly darker
    towards the bottom, a gentle top inner highlight and the frame's top
    and bottom rows."""
    c = Canvas(w, h)
    left = (246, 248, 251)
    right = (222, 228, 237)
    for y in range(h):
        shade = 1.0 - 0.045 * (y / (h - 1))
        for x in range(w):
            base = lerp(left, right, x / (w - 1))
            c.px[y][x] = [ch * shade for ch in base]
    for x in range(w):
        c.blend(x, 1, (255, 255, 255), 0.6)
    for x in range(w):
        c.set(x, 0, BAR_FRAME)
        c.set(x, h - 1, BAR_FRAME)
    return c


def draw_action_bar():
    """230 x 26 action bar background: soft left-to-right gradient with a
    gentle top highlight and a darker frame.  The picture is squeezed to
    about 88 pixels wide, so the left and right frame bands are three
    source pixels wide to survive the horizontal shrink."""
    w, h = 230, 26
    c = bar_strip(w, h)
    for y in range(h):
        for x in (0, 1, 2, w - 3, w - 2, w - 1):
            c.set(x, y, BAR_FRAME)
    return c


def draw_notice_bar():
    """230 x 26 notice bar background: very light white to pale-blue
    gradient with a thin soft frame, so red text stays readable."""
    w, h = 230, 26
    c = Canvas(w, h)
    left = (255, 255, 255)
    right = (226, 238, 250)
    for y in range(h):
        v = y / (h - 1)
        shade = 1.0 - 0.03 * v
        for x in range(w):
            base = lerp(left, right, x / (w - 1))
            c.px[y][x] = [ch * shade for ch in base]
    frame = (170, 186, 206)
    for x in range(w):
        c.set(x, 0, frame)
        c.set(x, h - 1, frame)
    for y in range(h):
        c.set(0, y, frame)
        c.set(w - 1, y, frame)
    return c


# --------------------------------------------------------------------------
# Buttons
# --------------------------------------------------------------------------

BTN = 20


BUTTON_STATES = ('normal', 'hot', 'chosen')


def button_background(state):
    """A button's face.  Hot is lighter and framed in blue; chosen, the tool,
    colour or width that stays latched, looks pressed in: a deeper blue that
    lightens towards the bottom, a dark frame and a shadow along its inner
    top and left edges, so it stays apart from hot even under the pointer."""
    c = Canvas(BTN, BTN)
    if state == 'hot':
        top, bottom = (226, 240, 253), (190, 218, 246)
        border = (38, 104, 196)
    elif state == 'chosen':
        top, bottom = (160, 194, 236), (208, 228, 250)
        border = (20, 62, 136)
    else:
        top, bottom = (252, 253, 254), (232, 236, 242)
        border = (176, 184, 196)
    for y in range(BTN):
        col = lerp(top, bottom, y / (BTN - 1))
        for x in range(BTN):
            c.px[y][x] = list(col)
    for i in range(BTN):
        c.set(i, 0, border)
        c.set(i, BTN - 1, border)
        c.set(0, i, border)
        c.set(BTN - 1, i, border)
    if state == 'hot':
        # faint inner highlight just inside the frame
        for i in range(1, BTN - 1):
            c.blend(i, 1, (255, 255, 255), 0.5)
            c.blend(1, i, (255, 255, 255), 0.35)
    elif state == 'chosen':
        shadow = (20, 62, 136)
        for i in range(1, BTN - 1):
            c.blend(i, 1, shadow, 0.45)
            c.blend(1, i, shadow, 0.3)
            c.blend(i, BTN - 2, (255, 255, 255), 0.6)
            c.blend(BTN - 2, i, (255, 255, 255), 0.4)
    return c


def glyph_back(c):
    """Left-pointing arrow.  The shaft is exactly two pixels thick on the
    grid (rows 9 and 10) so it stays crisp."""
    colour = (30, 86, 168)
    c.fill_shape(rect(6.0, 9.0, 16.0, 11.0), colour, bbox=(6, 9, 16, 11))
    head = [(9.8, 5.2), (4.9, 10.0), (9.8, 14.8)]
    c.fill_shape(polyline(head, 2.7), colour, bbox=bbox_of(head, 2))


def glyph_save_as(c):
    """Floppy disk: dark body, metal shutter at the top, white label below.
    Edges sit on whole pixels so the outline is sharp."""
    body = (44, 74, 124)
    metal = (196, 204, 216)
    label = (255, 255, 255)
    line = (150, 166, 190)
    # body with a clipped top-right corner
    outline = [(3.0, 3.0), (15.0, 3.0), (17.0, 5.0), (17.0, 17.0), (3.0, 17.0)]
    c.fill_shape(polygon(outline), body, bbox=bbox_of(outline, 1))
    # shutter with its slot
    c.fill_shape(rect(6.0, 3.0, 13.0, 8.0), metal, bbox=(6, 3, 13, 8))
    c.fill_shape(rect(10.0, 4.0, 12.0, 7.0), body, bbox=(10, 4, 12, 7))
    # label with two writing lines
    c.fill_shape(rect(5.0, 10.0, 15.0, 16.0), label, bbox=(5, 10, 15, 16))
    c.fill_shape(rect(7.0, 12.0, 13.0, 13.0), line, bbox=(7, 12, 13, 13))
    c.fill_shape(rect(7.0, 14.0, 13.0, 15.0), line, bbox=(7, 14, 13, 15))


def glyph_discard(c):
    """Red X."""
    colour = (214, 36, 36)
    a = [(5.2, 5.2), (14.8, 14.8)]
    b = [(14.8, 5.2), (5.2, 14.8)]
    c.fill_shape(polyline(a, 3.0), colour, bbox=bbox_of(a, 2))
    c.fill_shape(polyline(b, 3.0), colour, bbox=bbox_of(b, 2))


def glyph_ok(c):
    """Green check mark."""
    colour = (28, 150, 56)
    pts = [(4.6, 10.4), (8.4, 14.2), (15.4, 5.6)]
    c.fill_shape(polyline(pts, 3.0), colour, bbox=bbox_of(pts, 2))


BUTTONS = [
    ('back', glyph_back),
    ('save_as', glyph_save_as),
    ('discard', glyph_discard),
    ('ok', glyph_ok),
]


# --------------------------------------------------------------------------
# Tool bar
# --------------------------------------------------------------------------
#
# The tool bar is shown at its own size, 376 x 26, beside the action bar.
# Its 20 x 20 buttons sit at y = 3 in four groups with a 4-pixel gap
# between groups: eight tools from x = 2, six colour swatches from x = 166,
# three line widths from x = 290, each button 20 pixels right of the one
# before, and the pin button at x = 354.

TOOL_BAR_SIZE = (376, 26)
TOOLS_LEFT = 2
SWATCHES_LEFT = 166
WIDTHS_LEFT = 290
PIN_LEFT = 354

INK = (36, 56, 96)


def draw_tool_bar():
    """The action bar's gradient and frame at the tool bar's own size, so a
    one-pixel frame, and an etched separator (a dark and a light line) in
    each gap between the groups."""
    w, h = TOOL_BAR_SIZE
    c = bar_strip(w, h)
    for y in range(h):
        c.set(0, y, BAR_FRAME)
        c.set(w - 1, y, BAR_FRAME)
    for group_left in (SWATCHES_LEFT, WIDTHS_LEFT, PIN_LEFT):
        dark = group_left - 3          # the gap is group_left - 4 .. group_left - 1
        for y in range(5, h - 5):
            c.set(dark, y, (150, 160, 176))
            c.set(dark + 1, y, (255, 255, 255))
    return c


def glyph_rectangle(c):
    """A hollow rectangle; its two-pixel sides lie on whole pixels."""
    for box in ((4, 5, 16, 7), (4, 13, 16, 15), (4, 5, 6, 15), (14, 5, 16, 15)):
        c.fill_shape(rect(*box), INK, bbox=box)


def glyph_ellipse(c):
    cx, cy, rx, ry, half = 10.0, 10.0, 6.2, 4.6, 0.95

    def ring(px, py):
        outer = ((px - cx) / (rx + half)) ** 2 + ((py - cy) / (ry + half)) ** 2
        inner = ((px - cx) / (rx - half)) ** 2 + ((py - cy) / (ry - half)) ** 2
        return outer <= 1.0 < inner
    c.fill_shape(ring, INK, bbox=(2, 3, 18, 17))


def glyph_arrow(c):
    """A line from the lower left ending in a filled head at the upper right."""
    shaft = [(4.6, 15.4), (12.0, 8.0)]
    c.fill_shape(polyline(shaft, 2.2), INK, bbox=bbox_of(shaft, 2))
    head = [(16.0, 4.0), (14.2, 11.2), (8.8, 5.8)]
    c.fill_shape(polygon(head), INK, bbox=bbox_of(head, 1))


def slanted(tip, along, across):
    """A point `along` pixels from `tip` up and to the right on the
    diagonal, and `across` pixels to the side of that diagonal."""
    k = math.sqrt(0.5)
    return (tip[0] + (along + across) * k, tip[1] + (-along + across) * k)


def slanted_band(tip, start, end, half):
    return polygon([slanted(tip, start, -half), slanted(tip, end, -half),
                    slanted(tip, end, half), slanted(tip, start, half)])


def glyph_pen(c):
    """A pencil lying on the diagonal, its sharpened point at the lower left."""
    tip = (3.6, 16.4)
    length, half, cone = 16.0, 2.3, 4.6
    outline = [tip, slanted(tip, cone, -half - 0.8), slanted(tip, length + 0.8, -half - 0.8),
               slanted(tip, length + 0.8, half + 0.8), slanted(tip, cone, half + 0.8)]
    c.fill_shape(polygon(outline), INK, bbox=bbox_of(outline, 1))
    wood = [slanted(tip, 1.6, 0.0), slanted(tip, cone, -half), slanted(tip, cone, half)]
    c.fill_shape(polygon(wood), (238, 206, 160), bbox=bbox_of(wood, 1))
    c.fill_shape(slanted_band(tip, cone, length - 3.2, half), (246, 182, 34),
                 bbox=(3, 3, 18, 18))
    c.fill_shape(slanted_band(tip, length - 2.4, length, half), (232, 120, 140),
                 bbox=(3, 3, 18, 18))


def glyph_marker(c):
    """A broad see-through yellow stroke with the marker, a grey barrel and a
    yellow chisel nib, resting on its right end."""
    c.fill_shape(round_rect(2.0, 13.0, 10.5, 17.5, 1.0), (255, 214, 0), alpha=0.8,
                 bbox=(2, 13, 11, 18))
    tip = (7.2, 15.0)
    length, half, nib_end = 11.4, 2.1, 3.0
    outline = [slanted(tip, 0.0, -1.2), slanted(tip, 0.0, 1.2),
               slanted(tip, nib_end, half + 0.8), slanted(tip, length, half + 0.8),
               slanted(tip, length, -half - 0.8), slanted(tip, nib_end, -half - 0.8)]
    c.fill_shape(polygon(outline), INK, bbox=bbox_of(outline, 1))
    nib = [slanted(tip, 0.7, -0.7), slanted(tip, 0.7, 0.7),
           slanted(tip, nib_end, half), slanted(tip, nib_end, -half)]
    c.fill_shape(polygon(nib), (255, 214, 0), bbox=bbox_of(nib, 1))
    c.fill_shape(slanted_band(tip, nib_end + 0.8, length - 0.8, half), (150, 164, 188),
                 bbox=(4, 2, 19, 17))


def glyph_text(c):
    """A bold capital T on whole pixels."""
    for box in ((4, 4, 16, 6), (9, 4, 11, 16), (7, 15, 13, 16), (4, 6, 5, 8), (15, 6, 16, 8)):
        c.fill_shape(rect(*box), INK, bbox=box)


def glyph_mosaic(c):
    """A four by four checker of three-pixel cells in two blues, framed."""
    c.fill_shape(rect(3, 3, 17, 17), INK, bbox=(3, 3, 17, 17))
    for j in range(4):
        for i in range(4):
            colour = (92, 132, 196) if (i + j) % 2 else (214, 228, 246)
            box = (4 + 3 * i, 4 + 3 * j, 7 + 3 * i, 7 + 3 * j)
            c.fill_shape(rect(*box), colour, bbox=box)


def glyph_step(c):
    """A filled circle holding a white 1, the numbered step's mark."""
    def disc(px, py):
        return (px - 10.0) ** 2 + (py - 10.0) ** 2 <= 7.0 ** 2
    c.fill_shape(disc, (30, 86, 168), bbox=(2, 2, 18, 18))
    white = (255, 255, 255)
    for box in ((10, 5, 12, 14), (8, 13, 14, 15)):
        c.fill_shape(rect(*box), white, bbox=box)
    flag = [(7.6, 8.0), (10.4, 6.0)]
    c.fill_shape(polyline(flag, 1.8), white, bbox=bbox_of(flag, 2))


# The colours exactly as the marks will use them.
SWATCHES = [
    ('red', (255, 0, 0)),
    ('yellow', (255, 255, 0)),
    ('green', (0, 176, 80)),
    ('blue', (0, 112, 255)),
    ('black', (0, 0, 0)),
    ('white', (255, 255, 255)),
]


def swatch_glyph(colour):
    """A rounded square whose inner pixels are exactly `colour`, inside a
    thin grey border so that white and the button face stay apart."""
    def glyph(c):
        c.fill_shape(round_rect(4.0, 4.0, 16.0, 16.0, 3.0), (88, 96, 110),
                     bbox=(4, 4, 16, 16))
        c.fill_shape(round_rect(5.0, 5.0, 15.0, 15.0, 2.0), colour, bbox=(5, 5, 15, 15))
    return glyph


# Line widths in pixels, as the marks will draw them.
WIDTHS = [
    ('thin', 2),
    ('medium', 4),
    ('thick', 8),
]


def width_glyph(thickness):
    """A horizontal line of `thickness` pixels with round ends, centred on
    the boundary between rows 9 and 10 so that every width is crisp."""
    def glyph(c):
        half = thickness / 2.0
        c.fill_shape(round_rect(4.0, 10.0 - half, 16.0, 10.0 + half, half), INK,
                     bbox=(4, 10 - half, 16, 10 + half))
    return glyph


def glyph_pin(c):
    """A push pin leaning to the right: a round red head on a short grey
    needle whose point is at the lower left."""
    needle = [(4.0, 16.0), (9.0, 11.0)]
    c.fill_shape(polyline(needle, 1.6), (110, 116, 128), bbox=bbox_of(needle, 2))
    collar = [(6.8, 9.6), (10.4, 13.2), (12.6, 11.0), (9.0, 7.4)]
    c.fill_shape(polygon(collar), (176, 28, 36), bbox=bbox_of(collar, 1))
    cx, cy, r = 13.0, 7.0, 4.2

    def head(px, py):
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    c.fill_shape(head, (214, 40, 48), bbox=(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))

    def shine(px, py):
        return (px - 11.8) ** 2 + (py - 5.6) ** 2 <= 1.3 ** 2
    c.fill_shape(shine, (250, 200, 200), bbox=(9, 3, 14, 8))


# In their order on the bar, left to right.
TOOL_BAR_BUTTONS = (
    [('tool_rectangle', glyph_rectangle),
     ('tool_ellipse', glyph_ellipse),
     ('tool_arrow', glyph_arrow),
     ('tool_pen', glyph_pen),
     ('tool_marker', glyph_marker),
     ('tool_text', glyph_text),
     ('tool_mosaic', glyph_mosaic),
     ('tool_step', glyph_step)]
    + [('swatch_' + name, swatch_glyph(colour)) for name, colour in SWATCHES]
    + [('width_' + name, width_glyph(px)) for name, px in WIDTHS])


# --------------------------------------------------------------------------
# Program icon
# --------------------------------------------------------------------------

ICON_SIZES = (16, 24, 32, 48, 256)


class IconCanvas:
    """An RGBA image, colours in 0..255 and coverage in 0..1, painted with
    the "over" rule so that the corners stay transparent."""

    def __init__(self, size):
        self.w = self.h = size
        self.px = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)]
                   for _ in range(size)]

    def blend(self, x, y, colour, alpha):
        p = self.px[y][x]
        out = alpha + p[3] * (1.0 - alpha)
        if out <= 0.0:
            return
        for i in range(3):
            p[i] = (colour[i] * alpha + p[i] * p[3] * (1.0 - alpha)) / out
        p[3] = out

    def fill(self, inside, colour, ss):
        offs = [(i + 0.5) / ss for i in range(ss)]
        total = ss * ss
        for y in range(self.h):
            for x in range(self.w):
                hits = sum(1 for oy in offs for ox in offs
                           if inside(x + ox, y + oy))
                if hits:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c, hits / total)

    def bgra_rows_bottom_up(self):
        for y in range(self.h - 1, -1, -1):
            yield bytes(v for p in self.px[y]
                        for v in (clamp_byte(p[2]), clamp_byte(p[1]),
                                  clamp_byte(p[0]), clamp_byte(p[3] * 255)))

    def ico_bmp(self):
        """The image as an icon stores it: a BITMAPINFOHEADER of twice the
        height, the 32-bit colour rows, then the 1-bit mask (1 = transparent)."""
        size = self.w
        mask_stride = ((size + 31) // 32) * 4
        out = bytearray(struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32,
                                    0, size * size * 4 + mask_stride * size,
                                    0, 0, 0, 0))
        for row in self.bgra_rows_bottom_up():
            out += row
        for y in range(size - 1, -1, -1):
            bits = bytearray(mask_stride)
            for x in range(size):
                if clamp_byte(self.px[y][x][3] * 255) == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            out += bits
        return bytes(out)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for p in self.px[y]:
                raw += bytes((clamp_byte(p[0]), clamp_byte(p[1]),
                              clamp_byte(p[2]), clamp_byte(p[3] * 255)))

        def chunk(kind, body):
            return (struct.pack('>I', len(body)) + kind + body
                    + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff))

        header = struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
                + chunk(b'IDAT', zlib.compress(bytes(raw), 9))
                + chunk(b'IEND', b''))


def draw_icon(size):
    """A dark frozen screen with the green selection outline over a lighter
    selected part and white handles at two of its corners.  Line widths
    never fall below about 1.5 pixels so that the smallest sizes keep them."""
    s = float(size)
    ss = 4 if size <= 48 else 2
    c = IconCanvas(size)
    top, bottom = (58, 92, 148), (22, 40, 78)
    c.fill(round_rect(0.03 * s, 0.03 * s, 0.97 * s, 0.97 * s, 0.18 * s),
           lambda x, y: lerp(top, bottom, y / s), ss)
    line = max(1.5, 0.085 * s)
    x0, y0, x1, y1 = 0.22 * s, 0.27 * s, 0.78 * s, 0.73 * s
    c.fill(rect(x0, y0, x1, y1), (132, 176, 226), ss)
    green = (0, 230, 64)

    def outline(px, py):
        inner = (x0 + line <= px < x1 - line) and (y0 + line <= py < y1 - line)
        return x0 <= px < x1 and y0 <= py < y1 and not inner
    c.fill(outline, green, ss)
    arm, grip = 0.2 * s, max(1.5, 0.07 * s)
    white = (255, 255, 255)
    for (cx, cy, dx, dy) in ((x0, y0, 1, 1), (x1, y1, -1, -1)):
        ox, oy = cx - dx * grip, cy - dy * grip
        c.fill(polyline([(ox + dx * arm, oy), (ox, oy), (ox, oy + dy * arm)],
                        grip), white, ss)
    return c


def icon_file(sizes=ICON_SIZES):
    images = [draw_icon(n) for n in sizes]
    data = [im.png() if im.w >= 256 else im.ico_bmp() for im in images]
    out = bytearray(struct.pack('<HHH', 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for im, body in zip(images, data):
        side = 0 if im.w >= 256 else im.w     # 0 stands for 256
        out += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(body),
                           offset)
        offset += len(body)
    for body in data:
        out += body
    return bytes(out)


# --------------------------------------------------------------------------
# Main
# --------------------------------------------------------------------------

def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = argv[1] if len(argv) > 1 else os.path.join(here, '..', 'assets')
    out_dir = os.path.normpath(out_dir)
    os.makedirs(out_dir, exist_ok=True)

    pictures = [
        ('action_bar.bmp', draw_action_bar()),
        ('notice_bar.bmp', draw_notice_bar()),
    ]
    for name, glyph in BUTTONS:
        for state in ('normal', 'hot'):
            c = button_background(state)
            glyph(c)
            pictures.append(('%s_%s.bmp' % (name, state), c))
    pictures.append(('tool_bar.bmp', draw_tool_bar()))
    for name, glyph in TOOL_BAR_BUTTONS:
        for state in BUTTON_STATES:
            c = button_background(state)
            glyph(c)
            pictures.append(('%s_%s.bmp' % (name, state), c))
    # A command, not a choice: it is never latched.
    for state in ('normal', 'hot'):
        c = button_background(state)
        glyph_pin(c)
        pictures.append(('pin_%s.bmp' % state, c))

    for name, canvas in pictures:
        path = os.path.join(out_dir, name)
        data = canvas.to_bmp()
        with open(path, 'wb') as f:
            f.write(data)
        print('%-26s %3d x %-3d %6d bytes' % (name, canvas.w, canvas.h,
                                              len(data)))
    data = icon_file()
    with open(os.path.join(out_dir, 'capture.ico'), 'wb') as f:
        f.write(data)
    print('%-26s %-9s %6d bytes' % ('capture.ico', '/'.join(map(str, ICON_SIZES)),
                                     len(data)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
