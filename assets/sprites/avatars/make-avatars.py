#!/usr/bin/env python3
"""Writes the avatar pictures: a light silhouette on a transparent ground, one pose per avatar;
the avatar button's tint circle behind it gives the colour."""
import math
import os
import struct
import zlib

SIZE = 128
HERE = os.path.dirname(os.path.abspath(__file__))


def png(path, pixels):
    raw = b"".join(b"\0" + bytes(row) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def coverage(x, y, i):
    head_y = 48 + (i % 3) * 3
    head_r = 22 + (i % 2) * 3
    d_head = math.hypot(x - 64, y - head_y) - head_r
    shoulders = math.hypot((x - 64) / (40 + i * 2), (y - 118) / 34) - 1
    d = min(d_head, shoulders * 34)
    # Cut to the circle inscribed in the picture, a little inside it: the round frame the picture
    # sits in shows no corner of the shoulders.
    d = max(d, math.hypot(x - 64, y - 64) - 58)
    return max(0.0, min(1.0, 0.5 - d))  # one pixel of soft edge


for i in range(6):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = coverage(x + 0.5, y + 0.5, i)
            row += [250, 250, 245, int(round(a * 235))]
        rows.append(row)
    png(os.path.join(HERE, f"{i}.png"), rows)
