#!/usr/bin/env python3
"""Draws the desktop program's icon for the icon theme: PNGs of 16, 22, 24, 32, 48, 64, 128 and
256 pixels (moxtally-<size>.png) and a scalable SVG (moxtally.svg), all in this folder.

The mark is the application icon's (resources/art/draw_bitmaps.py): a disk cut into tally
slices, blue, green and yellow, with the red slice lifted out to the upper right, outlined
in dark grey. Every size is drawn for itself rather than scaled from another: the outline
is as wide as suits the size (one pixel up to 32), the small sizes lift the slice further so
it stays apart and put the disk's left and bottom edges on whole pixels, and from 48 pixels
on the slices are parted by dark lines and lit from the upper left. The SVG is the largest
drawing in vector form.

Run it by hand after changing the drawing (python3 app/icons/draw_icons.py); its output is
committed, so the build needs no Python (a test draws them again into a folder of its own,
given as the argument, and compares). Standard library only: the PNG bytes are written
here, each pixel from 8 by 8 samples (4 by 4 from 128 pixels on)."""

import math
import os
import struct
import sys
import zlib

OUTLINE = (35, 35, 40)
RED = (220, 50, 47)
BLUE = (38, 110, 210)
GREEN = (60, 170, 75)
YELLOW = (245, 200, 40)

# The slices, in degrees counter-clockwise from the right (as on a clock face seen from the
# front, y upwards). The red one is lifted out along its middle direction.
LIFTED = (20.0, 85.0, RED)
BODY_SLICES = [(85.0, 200.0, BLUE), (200.0, 290.0, GREEN), (290.0, 380.0, YELLOW)]

# Per size: the margin around the drawing, the outline's width, how far the red slice is
# lifted (in disk radii), the width of the lines between slices (0: none), whether it is lit,
# and whether the disk's edges are put on whole pixels.
STYLES = {
    16: dict(margin=0.5, outline=1.0, lift=0.40, parting=0.0, lit=False, snap=True),
    22: dict(margin=1.0, outline=1.0, lift=0.34, parting=0.0, lit=False, snap=True),
    24: dict(margin=1.0, outline=1.0, lift=0.34, parting=0.0, lit=False, snap=True),
    32: dict(margin=1.5, outline=1.0, lift=0.30, parting=0.0, lit=False, snap=True),
    48: dict(margin=2.5, outline=1.25, lift=0.38, parting=1.0, lit=True, snap=False),
    64: dict(margin=3.5, outline=1.5, lift=0.34, parting=1.25, lit=True, snap=False),
    128: dict(margin=7.0, outline=3.5, lift=0.28, parting=2.0, lit=True, snap=False),
    256: dict(margin=14.0, outline=6.0, lift=0.28, parting=3.5, lit=True, snap=False),
}


def unit(angle):
    """The direction of angle (degrees) in picture coordinates, y downwards."""
    a = math.radians(angle)
    return math.cos(a), -math.sin(a)


def in_range(angle, start, end):
    """Whether angle (degrees) lies from start counter-clockwise to end (end may pass 360)."""
    return (angle - start) % 360.0 <= end - start


def angle_of(dx, dy):
    return math.degrees(math.atan2(-dy, dx)) % 360.0


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


class Sector:
    """A slice of a disk: centre, radius and the angles it spans."""

    def __init__(self, cx, cy, radius, start, end):
        self.cx, self.cy, self.radius, self.start, self.end = cx, cy, radius, start, end

    def contains(self, x, y):
        dx, dy = x - self.cx, y - self.cy
        return (dx * dx + dy * dy <= self.radius * self.radius
                and in_range(angle_of(dx, dy), self.start, self.end))

    def edge(self, angle):
        ux, uy = unit(angle)
        return self.cx + self.radius * ux, self.cy + self.radius * uy

    def distance(self, x, y):
        """Distance from a point outside to the slice."""
        dx, dy = x - self.cx, y - self.cy
        if in_range(angle_of(dx, dy), self.start, self.end):
            return max(0.0, math.hypot(dx, dy) - self.radius)
        return min(segment_distance(x, y, self.cx, self.cy, *self.edge(self.start)),
                   segment_distance(x, y, self.cx, self.cy, *self.edge(self.end)))


class Drawing:
    """The mark laid out on a square of the given size, in pixels."""

    def __init__(self, size, style):
        self.size = size
        self.style = style
        w = style["outline"]
        lift = style["lift"]
        bisector = (LIFTED[0] + LIFTED[1]) / 2
        # The drawing's extent in radii from the disk's centre: the lifted slice reaches out
        # furthest at its two edges' ends.
        lx, ly = unit(bisector)
        ends = [unit(LIFTED[0]), unit(LIFTED[1])]
        right = max(1.0, max(lift * lx + ex for ex, _ in ends))
        top = max(1.0, max(-(lift * ly + ey) for _, ey in ends))
        room = size - 2 * style["margin"] - 2 * w
        radius = room / max(right + 1.0, top + 1.0)
        width = (right + 1.0) * radius + 2 * w
        height = (top + 1.0) * radius + 2 * w
        left = (size - width) / 2
        bottom = (size + height) / 2
        if style["snap"]:
            left = math.floor(left)
            bottom = math.ceil(bottom)
        self.radius = radius
        self.cx = left + w + radius
        self.cy = bottom - w - radius
        self.body = Sector(self.cx, self.cy, radius, LIFTED[1], LIFTED[0] + 360.0)
        self.slices = [Sector(self.cx, self.cy, radius, s, e) for s, e, _ in BODY_SLICES]
        self.lifted = Sector(self.cx + lift * radius * lx, self.cy + lift * radius * ly, radius,
                             LIFTED[0], LIFTED[1])
        self.partings = [self.body.edge(s) for s, _, _ in BODY_SLICES[1:]]

    def light(self, sector, x, y):
        """The lighting at a point of a slice: along the diagonal of the slice's disk, from
        white at a quarter to nothing in the middle to black at 0.18 (colour, opacity)."""
        r = sector.radius
        s = ((x - sector.cx + r) + (y - sector.cy + r)) / (4 * r)
        s = max(0.0, min(1.0, s))
        if s < 0.5:
            return (255, 255, 255), 0.25 * (1 - 2 * s)
        return (0, 0, 0), 0.18 * (2 * s - 1)

    def fill(self, sector, colour, x, y):
        if not self.style["lit"]:
            return colour
        tint, opacity = self.light(sector, x, y)
        return tuple(c + (t - c) * opacity for c, t in zip(colour, tint))

    def sample(self, x, y):
        """The colour at a point, or None where the background shows."""
        if self.lifted.contains(x, y):
            return self.fill(self.lifted, LIFTED[2], x, y)
        if self.body.contains(x, y):
            half = self.style["parting"] / 2
            for ex, ey in self.partings:
                if half and segment_distance(x, y, self.cx, self.cy, ex, ey) <= half:
                    return OUTLINE
            for sector, (_, _, colour) in zip(self.slices, BODY_SLICES):
                if sector.contains(x, y):
                    return self.fill(sector, colour, x, y)
            return self.fill(self.body, BODY_SLICES[-1][2], x, y)
        w = self.style["outline"]
        if min(self.body.distance(x, y), self.lifted.distance(x, y)) <= w:
            return OUTLINE
        return None


def render(size):
    drawing = Drawing(size, STYLES[size])
    n = 8 if size < 128 else 4
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                for sx in range(n):
                    colour = drawing.sample(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            if a:
                row.extend((round(r / a), round(g / a), round(b / a), round(255 * a / (n * n))))
            else:
                row.extend((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png_bytes(rows):
    height, width = len(rows), len(rows[0]) // 4

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def number(value):
    return ("%.2f" % value).rstrip("0").rstrip(".")


def sector_path(sector):
    x0, y0 = sector.edge(sector.start)
    x1, y1 = sector.edge(sector.end)
    large = 1 if sector.end - sector.start > 180 else 0
    r = number(sector.radius)
    return "M%s %sL%s %sA%s %s 0 %d 0 %s %sZ" % (
        number(sector.cx), number(sector.cy), number(x0), number(y0), r, r, large,
        number(x1), number(y1))


def light_gradient(ident, sector):
    r = sector.radius
    return ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" '
            'y2="%s"><stop offset="0" stop-color="#fff" stop-opacity="0.25"/>'
            '<stop offset="0.5" stop-color="#fff" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#000" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#000" stop-opacity="0.18"/></linearGradient>' % (
                ident, number(sector.cx - r), number(sector.cy - r), number(sector.cx + r),
                number(sector.cy + r)))


def svg_text():
    d = Drawing(256, STYLES[256])
    style = d.style
    outline = hex_colour(OUTLINE)
    body, lifted = sector_path(d.body), sector_path(d.lifted)
    partings = "".join("M%s %sL%s %s" % (number(d.cx), number(d.cy), number(x), number(y))
                       for x, y in d.partings)
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        '<title>MoxTALLY</title>',
        "<defs>%s%s</defs>" % (light_gradient("body-light", d.body),
                               light_gradient("lifted-light", d.lifted)),
        # The outline: each piece stroked twice the outline's width, under the fills.
        '<g fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">'
        '<path d="%s"/><path d="%s"/></g>' % (outline, outline, number(2 * style["outline"]),
                                               body, lifted),
    ]
    for sector, (_, _, colour) in zip(d.slices, BODY_SLICES):
        lines.append('<path fill="%s" d="%s"/>' % (hex_colour(colour), sector_path(sector)))
    lines.append('<path fill="url(#body-light)" d="%s"/>' % body)
    lines.append('<path fill="none" stroke="%s" stroke-width="%s" d="%s"/>' % (
        outline, number(style["parting"]), partings))
    lines.append('<path fill="%s" d="%s"/>' % (hex_colour(LIFTED[2]), lifted))
    lines.append('<path fill="url(#lifted-light)" d="%s"/>' % lifted)
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for size in sorted(STYLES):
        with open(os.path.join(out_dir, "moxtally-%d.png" % size), "wb") as f:
            f.write(png_bytes(render(size)))
    with open(os.path.join(out_dir, "moxtally.svg"), "w", encoding="utf-8") as f:
        f.write(svg_text())


if __name__ == "__main__":
    main()
