#!/usr/bin/env python3
"""Writes the plug-in's four command image strips (24-bit BMP, white is transparent) beside this
script: 358.bmp (16 images of 32 x 32), 372.bmp (2 of 32 x 32), 373.bmp (16 of 16 x 16) and
374.bmp (2 of 16 x 16). The k-th image stands for the command id 24705 + k."""
import math
import os
import struct

LINE, MARK, RED, FACE = (0x1F, 0x4E, 0x79), (0xE6, 0x7E, 0x22), (0xD6, 0x27, 0x28), (0xCF, 0xE2, 0xF3)
HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling per axis


class Canvas:
    def __init__(self, size):
        self.size = size
        self.n = size * SS
        self.px = [[None] * self.n for _ in range(self.n)]

    def plot(self, x, y, colour):
        if 0 <= x < self.n and 0 <= y < self.n:
            self.px[y][x] = colour

    def disc(self, cx, cy, r, colour):
        # centre and radius in 32-grid units
        k = self.n / 32.0
        cx, cy, r = cx * k, cy * k, r * k
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.plot(x, y, colour)

    def line(self, x1, y1, x2, y2, colour=LINE, width=1.6, dashed=False):
        k = self.n / 32.0
        w = max(width * k, SS * 1.1) / 2  # at least about one pixel wide
        ax, ay, bx, by = x1 * k, y1 * k, x2 * k, y2 * k
        length = math.hypot(bx - ax, by - ay) or 1.0
        for y in range(int(min(ay, by) - w) - 1, int(max(ay, by) + w) + 2):
            for x in range(int(min(ax, bx) - w) - 1, int(max(ax, bx) + w) + 2):
                px, py = x + 0.5, y + 0.5
                t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / (length * length)
                t = max(0.0, min(1.0, t))
                if dashed and int(t * length / (3 * k)) % 2 == 1:
                    continue
                if math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) <= w:
                    self.plot(x, y, colour)

    def arc(self, cx, cy, r, a0, a1, colour=LINE, width=1.6):
        steps = 48
        for i in range(steps):
            t0 = math.radians(a0 + (a1 - a0) * i / steps)
            t1 = math.radians(a0 + (a1 - a0) * (i + 1) / steps)
            self.line(cx + r * math.cos(t0), cy - r * math.sin(t0), cx + r * math.cos(t1), cy - r * math.sin(t1),
                      colour, width)

    def rect(self, x1, y1, x2, y2, colour=LINE, fill=None):
        if fill:
            k = self.n / 32.0
            for y in range(int(y1 * k), int(y2 * k)):
                for x in range(int(x1 * k), int(x2 * k)):
                    self.plot(x, y, fill)
        for a, b, c, d in ((x1, y1, x2, y1), (x2, y1, x2, y2), (x2, y2, x1, y2), (x1, y2, x1, y1)):
            self.line(a, b, c, d, colour)

    def pixels(self):
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                acc, hits = [0, 0, 0], 0
                for sy in range(SS):
                    for sx in range(SS):
                        c = self.px[y * SS + sy][x * SS + sx]
                        if c is not None:
                            hits += 1
                            for i in range(3):
                                acc[i] += c[i]
                if hits == 0:
                    row.append((255, 255, 255))
                    continue
                total = SS * SS
                # Blend with white, but keep partly covered pixels off pure white (the mask colour).
                pix = tuple(min(254, round((acc[i] + 255 * (total - hits)) / total)) for i in range(3))
                row.append(pix)
            out.append(row)
        return out


def arrow(c, x1, y1, x2, y2, colour=LINE):
    c.line(x1, y1, x2, y2, colour)
    for (ax, ay, bx, by) in ((x1, y1, x2, y2), (x2, y2, x1, y1)):
        d = math.hypot(bx - ax, by - ay) or 1
        ux, uy = (bx - ax) / d, (by - ay) / d
        c.line(ax, ay, ax + 4 * ux - 2.5 * uy, ay + 4 * uy + 2.5 * ux, colour)
        c.line(ax, ay, ax + 4 * ux + 2.5 * uy, ay + 4 * uy - 2.5 * ux, colour)


def note(c, x1, y1, x2, y2):
    c.rect(x1, y1, x2, y2, LINE, FACE)
    for yy in range(int(y1) + 4, int(y2) - 1, 4):
        c.line(x1 + 3, yy, x2 - 3, yy, LINE, 1.2)


ICONS = [
    # 24705 point to point
    lambda c: (c.disc(6, 24, 3, MARK), c.disc(26, 8, 3, MARK), arrow(c, 8, 22, 24, 10)),
    # 24706 parallel / perpendicular
    lambda c: (c.line(6, 8, 26, 8), c.line(6, 16, 26, 16), c.line(16, 20, 16, 30, MARK), c.line(8, 28, 24, 28, MARK)),
    # 24707 diameter
    lambda c: (c.arc(16, 16, 11, 0, 360), arrow(c, 8, 24, 24, 8, MARK)),
    # 24708 radius
    lambda c: (c.arc(16, 16, 11, 0, 360), c.disc(16, 16, 1.8, LINE), arrow(c, 16, 16, 24, 8, MARK)),
    # 24709 angle
    lambda c: (c.line(5, 27, 28, 27), c.line(5, 27, 22, 6), c.arc(5, 27, 14, 0, 51, MARK)),
    # 24710 arc length
    lambda c: (c.arc(16, 26, 12, 20, 160), c.arc(16, 26, 17, 25, 155, MARK)),
    # 24711 3-D note
    lambda c: (note(c, 10, 4, 29, 18), c.line(10, 16, 4, 28, MARK), c.disc(4, 28, 2, MARK)),
    # 24712 point to line
    lambda c: (c.line(4, 26, 28, 26), c.disc(16, 7, 3, MARK), arrow(c, 16, 10, 16, 24, MARK)),
    # 24713 line to line
    lambda c: (c.line(4, 6, 28, 6), c.line(4, 26, 28, 26), arrow(c, 16, 8, 16, 24, MARK)),
    # 24714 edit note
    lambda c: (note(c, 4, 4, 22, 20), c.line(14, 28, 28, 14, MARK, 2.6), c.line(12, 30, 14, 28, RED, 2.0)),
    # 24715 component note
    lambda c: (c.rect(4, 16, 16, 28, LINE, FACE), note(c, 14, 3, 29, 13), c.line(14, 12, 10, 20, MARK)),
    # 24716 seal
    lambda c: (c.arc(16, 16, 12, 0, 360, RED, 2.0), c.arc(16, 16, 8, 0, 360, RED, 1.2), c.disc(16, 16, 3, RED)),
    # 24717, 24718: no command
    lambda c: None,
    lambda c: None,
    # 24719 magnetic line
    lambda c: (c.line(4, 16, 28, 16, MARK, 2.4), c.line(8, 10, 8, 22), c.line(16, 10, 16, 22), c.line(24, 10, 24, 22)),
    # 24720 serial number
    lambda c: (c.arc(20, 12, 8, 0, 360), c.line(14, 18, 5, 28, MARK), c.line(20, 8, 20, 16), c.line(18, 9, 20, 8)),
    # 24721 magnetic line properties
    lambda c: (c.line(4, 10, 28, 10, MARK, 2.4), c.rect(6, 16, 26, 28, LINE, FACE), c.line(9, 22, 23, 22)),
    # 24722 suffix
    lambda c: (c.arc(12, 14, 8, 0, 360), c.line(22, 22, 30, 22, MARK, 2.0), c.line(26, 18, 26, 26, MARK, 2.0)),
]


def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    pad = (4 - (w * 3) % 4) % 4
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        for (r, g, b) in row:
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def strip(icons, size):
    rows = [[] for _ in range(size)]
    for icon in icons:
        c = Canvas(size)
        icon(c)
        for y, row in enumerate(c.pixels()):
            rows[y].extend(row)
    return rows


for name, icons, size in (("358", ICONS[:16], 32), ("372", ICONS[16:], 32), ("373", ICONS[:16], 16),
                          ("374", ICONS[16:], 16)):
    write_bmp(os.path.join(HERE, name + ".bmp"), strip(icons, size))
