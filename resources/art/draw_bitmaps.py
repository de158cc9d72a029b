#!/usr/bin/env python3
"""Draws the program's pictures: the drive and folder bitmaps, the six button bitmaps and
the application icon, and writes them as .bmp and .ico files next to the resource script.

Run it by hand after changing a picture (python3 resources/art/draw_bitmaps.py); its output
is committed, so the build itself needs no Python. Standard library only: the BMP and ICO
bytes are written here. Every picture is painted on the light-grey button face
(192,192,192); 16-colour pictures use the classic 16-colour palette, the two 256-colour
ones a palette of those 16 colours, a colour cube and a grey ramp."""

import math
import os
import struct
import sys

LIGHT_GREY = (192, 192, 192)

# The classic 16-colour palette, in its usual index order.
PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette_256():
    colours = list(PALETTE_16)
    steps = [0, 51, 102, 153, 204, 255]
    for r in steps:
        for g in steps:
            for b in steps:
                colours.append((r, g, b))
    for i in range(24):
        level = 8 + i * 10
        colours.append((level, level, level))
    return colours[:256]


class Canvas:
    """A small RGB drawing surface; (0,0) is the top-left pixel."""

    def __init__(self, width, height, background=LIGHT_GREY):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def fill_rect(self, left, top, right, bottom, colour):
        """Fills the pixels left..right, top..bottom inclusive."""
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.set(x, y, colour)

    def frame_rect(self, left, top, right, bottom, colour):
        self.hline(left, right, top, colour)
        self.hline(left, right, bottom, colour)
        self.vline(left, top, bottom, colour)
        self.vline(right, top, bottom, colour)

    def hline(self, x0, x1, y, colour):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.set(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def fill_polygon(self, points, colour):
        """Fills the pixels whose centres lie inside the polygon (even-odd rule)."""
        for y in range(self.height):
            cy = y + 0.5
            crossings = []
            for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
                if (ya <= cy < yb) or (yb <= cy < ya):
                    crossings.append(xa + (cy - ya) * (xb - xa) / (yb - ya))
            crossings.sort()
            for a, b in zip(crossings[::2], crossings[1::2]):
                for x in range(self.width):
                    if a <= x + 0.5 < b:
                        self.set(x, y, colour)

    def polyline(self, points, colour, closed=True):
        pairs = zip(points, points[1:] + (points[:1] if closed else []))
        for (xa, ya), (xb, yb) in pairs:
            self.line(round(xa), round(ya), round(xb), round(yb), colour)

    def fill_ellipse(self, cx, cy, rx, ry, colour):
        for y in range(self.height):
            for x in range(self.width):
                dx = (x + 0.5 - cx) / rx
                dy = (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.set(x, y, colour)

    def ring(self, cx, cy, r_outer, r_inner, colour):
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r_inner <= d <= r_outer:
                    self.set(x, y, colour)

    def shade(self, predicate, colour_of):
        """Repaints every pixel for which predicate(x, y, colour) holds with colour_of(x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                if predicate(x, y, self.pixels[y][x]):
                    self.pixels[y][x] = colour_of(x, y)


# A 3-by-5 pixel font for the few letters the pictures carry.
GLYPHS = {
    "E": ["###", "#..", "##.", "#..", "###"],
    "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
}


def draw_text(canvas, x, y, text, colour):
    for ch in text:
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    canvas.set(x + col, y + row, colour)
        x += 4


# --- the pictures ---------------------------------------------------------------------

BLACK, DARK_RED, DARK_GREEN, OLIVE, NAVY, PURPLE, TEAL, GREY_C, DARK_GREY, RED, GREEN, \
    YELLOW, BLUE, MAGENTA, CYAN, WHITE = PALETTE_16


def draw_drive():
    """The front of a disk drive: a bezel with its slot, a latch and the busy light."""
    c = Canvas(32, 24)
    c.fill_rect(1, 5, 30, 18, WHITE)
    c.fill_rect(2, 6, 30, 18, GREY_C)
    c.hline(1, 30, 18, DARK_GREY)
    c.vline(30, 5, 18, DARK_GREY)
    c.frame_rect(0, 4, 31, 19, BLACK)
    c.fill_rect(5, 10, 24, 11, BLACK)  # the slot
    c.hline(5, 24, 12, WHITE)
    c.fill_rect(13, 9, 16, 9, DARK_GREY)  # the latch above the slot
    c.fill_rect(26, 14, 28, 15, GREEN)  # the busy light
    c.hline(26, 28, 16, DARK_GREEN)
    c.fill_rect(3, 15, 8, 16, DARK_GREY)  # the eject button
    c.hline(3, 8, 14, WHITE)
    return c


def draw_closed_folder():
    c = Canvas(16, 15)
    c.fill_rect(1, 3, 6, 4, YELLOW)  # the tab
    c.hline(2, 5, 2, BLACK)
    c.set(1, 3, BLACK)
    c.set(6, 3, BLACK)
    c.fill_rect(1, 4, 14, 13, YELLOW)
    c.hline(1, 14, 5, WHITE)
    c.vline(1, 5, 13, WHITE)
    c.frame_rect(0, 4, 15, 14, BLACK)
    c.vline(0, 3, 4, BLACK)
    c.hline(7, 15, 4, BLACK)
    c.hline(1, 14, 13, OLIVE)
    c.vline(14, 6, 13, OLIVE)
    return c


def draw_open_folder():
    c = Canvas(16, 15)
    # the back of the folder with its tab
    c.hline(1, 4, 2, BLACK)
    c.fill_rect(1, 3, 4, 3, YELLOW)
    c.fill_rect(1, 4, 12, 13, YELLOW)
    c.vline(0, 3, 14, BLACK)
    c.hline(5, 12, 3, BLACK)
    c.vline(13, 3, 6, BLACK)
    c.vline(1, 4, 12, WHITE)
    # the front flap, tilted open toward the viewer
    flap = [(3.0, 7.0), (16.0, 7.0), (12.0, 14.5), (0.5, 14.5)]
    c.fill_polygon(flap, OLIVE)
    c.polyline([(3, 7), (15, 7), (12, 14), (0, 14)], BLACK)
    c.hline(4, 13, 8, YELLOW)
    return c


def draw_printer():
    """A printer with a page in its feeder and one coming out."""
    c = Canvas(28, 22)
    c.fill_rect(8, 1, 19, 9, WHITE)  # the page in the feeder
    c.frame_rect(7, 0, 20, 9, BLACK)
    for y in (3, 5, 7):
        c.hline(10, 17, y, DARK_GREY)
    c.fill_rect(3, 9, 24, 17, GREY_C)  # the body
    c.hline(3, 24, 10, WHITE)
    c.vline(3, 10, 17, WHITE)
    c.frame_rect(2, 9, 25, 18, BLACK)
    c.hline(3, 24, 17, DARK_GREY)
    c.vline(24, 10, 17, DARK_GREY)
    c.fill_rect(19, 12, 20, 13, GREEN)  # the power light
    c.fill_rect(6, 14, 21, 15, BLACK)  # the paper exit
    c.fill_rect(6, 16, 21, 20, WHITE)  # the printed page
    c.frame_rect(5, 16, 22, 21, BLACK)
    c.hline(8, 19, 18, DARK_GREY)
    return c


def draw_question_mark():
    """A red question mark with a darker rim and a highlight, in 256 colours."""
    c = Canvas(28, 24)
    # the hook: a thick arc from the upper left around to the right and back to the stem
    for y in range(24):
        for x in range(28):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - 14, py - 8)
            angle = math.degrees(math.atan2(py - 8, px - 14))
            on_arc = 3.0 <= d <= 7.0 and not (angle > 100 or angle < -165)
            on_neck = 11.5 <= px <= 16.5 and 13 <= py <= 17
            on_dot = 11.5 <= px <= 16.5 and 19 <= py <= 23
            if on_arc or on_neck or on_dot:
                # shade from a light upper left to a dark lower right
                light = max(0.0, min(1.0, 1.0 - ((px - 6) + (py - 1)) / 34.0))
                c.set(x, y, (int(150 + 105 * light), int(20 + 60 * light), int(20 + 60 * light)))
    rim = (102, 0, 0)
    inside = [[c.get(x, y) != LIGHT_GREY for x in range(28)] for y in range(24)]
    for y in range(24):
        for x in range(28):
            if inside[y][x]:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if not (0 <= nx < 28 and 0 <= ny < 24) or not inside[ny][nx]:
                        c.set(x, y, rim)
                        break
    return c


def draw_exit_sign():
    """A red sign with the white word EXIT, in 256 colours."""
    c = Canvas(28, 24)
    # the post
    c.fill_rect(13, 18, 14, 23, (102, 102, 102))
    c.vline(13, 18, 23, (153, 153, 153))
    # the plate: rounded corners, shaded from top to bottom
    for y in range(3, 19):
        for x in range(1, 27):
            corner = (x in (1, 26)) and (y in (3, 18))
            if not corner:
                level = (y - 3) / 15.0
                c.set(x, y, (int(255 - 100 * level), int(30 - 30 * level), int(30 - 30 * level)))
    c.hline(2, 25, 3, (102, 0, 0))
    c.hline(2, 25, 18, (102, 0, 0))
    c.vline(1, 4, 17, (102, 0, 0))
    c.vline(26, 4, 17, (102, 0, 0))
    c.frame_rect(3, 5, 24, 16, (255, 153, 153))  # an inner border
    draw_text(c, 6, 8, "EXIT", WHITE)
    return c


def draw_hand():
    """An open hand, palm toward the viewer, fingers up."""
    c = Canvas(28, 24)
    skin = YELLOW
    fingers = [(7, 5, 9), (10, 2, 9), (13, 1, 9), (16, 2, 9), (19, 5, 9)]
    for x, top, bottom in fingers[1:]:
        c.fill_rect(x, top + 1, x + 2, bottom, skin)
        c.hline(x, x + 2, top, BLACK)
        c.vline(x - 1, top + 1, bottom, BLACK)
        c.vline(x + 3, top + 1, bottom, BLACK)
    c.fill_rect(10, 9, 21, 18, skin)  # the palm
    c.vline(22, 9, 17, BLACK)
    # the thumb, reaching out to the lower left
    c.fill_polygon([(10.5, 12.0), (5.0, 8.5), (3.0, 10.0), (7.5, 16.0), (10.5, 18.0)], skin)
    c.polyline([(10, 12), (5, 8), (3, 9), (3, 10), (8, 16), (10, 18)], BLACK, closed=False)
    c.polyline([(22, 17), (20, 20), (12, 20), (10, 18)], BLACK, closed=False)
    c.fill_rect(12, 19, 20, 19, skin)
    c.fill_rect(11, 21, 21, 23, BLUE)  # the cuff
    c.frame_rect(11, 21, 21, 23, NAVY)
    for x in (13, 16, 19):  # the shadow lines between the fingers
        c.vline(x, 6, 8, OLIVE)
    return c


def draw_eye_with_glass():
    """An eye, looked at through a magnifying glass."""
    c = Canvas(28, 24)
    # the eye: an almond shape with a blue iris and a black pupil
    c.fill_polygon([(1.0, 9.0), (6.0, 4.5), (15.0, 4.5), (20.0, 9.0), (15.0, 13.5), (6.0, 13.5)],
                   WHITE)
    c.polyline([(1, 9), (6, 4), (15, 4), (20, 9), (15, 13), (6, 13)], BLACK)
    c.fill_ellipse(10.5, 9.0, 3.6, 3.6, BLUE)
    c.fill_ellipse(10.5, 9.0, 1.6, 1.6, BLACK)
    c.set(9, 7, WHITE)
    # the glass over it: a lens rim and a handle to the lower right
    c.ring(11.0, 9.0, 9.0, 7.6, NAVY)
    c.ring(11.0, 9.0, 7.6, 7.0, CYAN)
    for i in range(7):
        x, y = 17 + i, 15 + i
        c.fill_rect(x, y, x + 2, y + 1, DARK_RED)
    c.line(17, 16, 23, 22, RED)
    return c


def draw_diskette():
    """A blue 3.5-inch diskette with its metal shutter and a white label."""
    c = Canvas(28, 24)
    c.fill_polygon([(3.0, 1.0), (23.0, 1.0), (25.0, 3.0), (25.0, 23.0), (3.0, 23.0)], BLUE)
    c.polyline([(3, 0), (23, 0), (25, 2), (25, 23), (3, 23)], NAVY, closed=False)
    c.vline(2, 0, 23, NAVY)
    c.fill_rect(8, 1, 19, 8, GREY_C)  # the shutter
    c.frame_rect(8, 1, 19, 8, DARK_GREY)
    c.fill_rect(15, 2, 17, 7, NAVY)  # the window in the shutter
    c.fill_rect(6, 12, 22, 22, WHITE)  # the label
    c.frame_rect(6, 12, 22, 22, DARK_GREY)
    for y in (15, 18):
        c.hline(8, 20, y, BLUE)
    c.set(4, 21, BLACK)  # the write-protect hole
    return c


def draw_application_icon():
    """The program's mark: a disk cut into tally slices, the largest one lifted out."""
    c = Canvas(32, 32)
    cx, cy, radius = 15.5, 16.5, 13.0
    slices = [(0, 200, BLUE), (200, 290, GREEN), (290, 360, YELLOW)]
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - cx, y + 0.5 - cy
            if math.hypot(dx, dy) <= radius:
                angle = math.degrees(math.atan2(-dy, dx)) % 360
                for start, end, colour in slices:
                    if start <= angle < end:
                        c.set(x, y, colour)
    # the lifted slice, in red, moved up and to the right
    ox, oy = 3.0, -3.0
    for y in range(32):
        for x in range(32):
            dx, dy = x + 0.5 - cx - ox, y + 0.5 - cy - oy
            angle = math.degrees(math.atan2(-dy, dx)) % 360
            if math.hypot(dx, dy) <= radius and 20 <= angle < 85:
                c.set(x, y, RED)
    # dark outlines where a coloured pixel touches the background
    coloured = [[c.get(x, y) != LIGHT_GREY for x in range(32)] for y in range(32)]
    for y in range(32):
        for x in range(32):
            if coloured[y][x]:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if not (0 <= nx < 32 and 0 <= ny < 32) or not coloured[ny][nx]:
                        c.set(x, y, BLACK)
                        break
    mask = [[not coloured[y][x] for x in range(32)] for y in range(32)]
    return c, mask


# --- BMP and ICO writing --------------------------------------------------------------

def nearest_index(palette, colour, cache):
    if colour not in cache:
        cache[colour] = min(range(len(palette)),
                            key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], colour)))
    return cache[colour]


def dib_bytes(canvas, bits, palette, mask=None):
    """BITMAPINFOHEADER, palette and bottom-up pixel rows; with a mask (True = transparent)
    the height is doubled and the AND mask rows follow, as an icon image has them."""
    width, height = canvas.width, canvas.height
    cache = {}
    rows = []
    for y in reversed(range(height)):
        indices = [nearest_index(palette, canvas.get(x, y), cache) for x in range(width)]
        if mask is not None:
            indices = [0 if mask[y][x] else i for x, i in enumerate(indices)]
        row = bytearray()
        if bits == 4:
            for x in range(0, width, 2):
                high = indices[x]
                low = indices[x + 1] if x + 1 < width else 0
                row.append((high << 4) | low)
        else:
            row.extend(indices)
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    pixel_bytes = b"".join(rows)
    mask_bytes = b""
    if mask is not None:
        mask_rows = []
        for y in reversed(range(height)):
            row = bytearray((width + 7) // 8)
            for x in range(width):
                if mask[y][x]:
                    row[x // 8] |= 0x80 >> (x % 8)
            while len(row) % 4:
                row.append(0)
            mask_rows.append(bytes(row))
        mask_bytes = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * (2 if mask is not None else 1), 1,
                         bits, 0, len(pixel_bytes) + len(mask_bytes), 2835, 2835,
                         len(palette), 0)
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + palette_bytes + pixel_bytes + mask_bytes


def bmp_file(canvas, bits, palette):
    dib = dib_bytes(canvas, bits, palette)
    offset = 14 + 40 + 4 * len(palette)
    return struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, offset) + dib


def ico_file(canvas, mask, bits, palette):
    image = dib_bytes(canvas, bits, palette, mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", canvas.width, canvas.height, len(palette) % 256, 0, 1,
                        bits, len(image), 6 + 16)
    return directory + entry + image


def main():
    out_dir = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if len(sys.argv) > 1:
        out_dir = sys.argv[1]
    pictures = [
        ("drive.bmp", draw_drive, 4),
        ("singlefolder.bmp", draw_closed_folder, 4),
        ("openfolder.bmp", draw_open_folder, 4),
        ("printicon.bmp", draw_printer, 4),
        ("helpicon.bmp", draw_question_mark, 8),
        ("exiticon.bmp", draw_exit_sign, 8),
        ("opticon.bmp", draw_hand, 4),
        ("eyeicon.bmp", draw_eye_with_glass, 4),
        ("diskette.bmp", draw_diskette, 4),
    ]
    for name, draw, bits in pictures:
        palette = PALETTE_16 if bits == 4 else palette_256()
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(bmp_file(draw(), bits, palette))
    icon, mask = draw_application_icon()
    with open(os.path.join(out_dir, "moxtally.ico"), "wb") as f:
        f.write(ico_file(icon, mask, 4, PALETTE_16))


if __name__ == "__main__":
    main()
