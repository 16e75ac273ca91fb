#!/usr/bin/env python3
"""Writes the command icon strips of the assembly plug-in: 328 (8 x 32), 330 (37 x 32),
329 (8 x 16) and 331 (37 x 16). Each image is a coloured disc with a darker ring on white,
the colour turning with the image's position; white is the strips' mask colour."""
import colorsys
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def strip(count, size, first):
    rows = []
    for y in range(size):
        row = []
        for i in range(count):
            r, g, b = colorsys.hsv_to_rgb(((first + i) * 0.13) % 1.0, 0.7, 0.9)
            for x in range(size):
                dx, dy = x - (size - 1) / 2, y - (size - 1) / 2
                d = (dx * dx + dy * dy) ** 0.5
                if d <= size * 0.30:
                    px = (int(r * 255), int(g * 255), int(b * 255))
                elif d <= size * 0.45:
                    px = (int(r * 140), int(g * 140), int(b * 140))
                else:
                    px = (255, 255, 255)
                row.extend(px)
        rows.append(row)
    return png(count * size, size, rows)


out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)
for name, count, size, first in (("328", 8, 32, 0), ("330", 37, 32, 8), ("329", 8, 16, 0), ("331", 37, 16, 8)):
    (out / f"{name}.png").write_bytes(strip(count, size, first))
