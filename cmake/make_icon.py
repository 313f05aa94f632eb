#!/usr/bin/env python3
"""Draws the application icon: a rounded tile with a stylised fruit, as PNG.

Written with the standard library only so the package build needs nothing more.
"""
import math
import struct
import sys
import zlib


def blend(dst, src):
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    oa = sa + da * (1 - sa)
    if oa == 0:
        return (0, 0, 0, 0)
    rgb = tuple(int((src[i] * sa + dst[i] * da * (1 - sa)) / oa + 0.5) for i in range(3))
    return rgb + (int(oa * 255 + 0.5),)


def coverage(d):
    # Signed distance (negative inside) to a soft one-pixel edge.
    return max(0.0, min(1.0, 0.5 - d))


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return math.hypot(x - cx, y - cy) - r


def draw(size):
    s = size / 128.0
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            x, y = i + 0.5, j + 0.5
            px = (0, 0, 0, 0)
            # Tile shadow, tile face and its blue rim.
            a = coverage(rounded_rect(x, y, 10 * s, 14 * s, 122 * s, 126 * s, 18 * s))
            px = blend(px, (20, 30, 60, int(110 * a)))
            a = coverage(rounded_rect(x, y, 6 * s, 6 * s, 118 * s, 118 * s, 18 * s))
            px = blend(px, (49, 68, 121, int(255 * a)))
            a = coverage(rounded_rect(x, y, 12 * s, 12 * s, 112 * s, 112 * s, 14 * s))
            px = blend(px, (250, 244, 230, int(255 * a)))
            # A cherry-like fruit: body, highlight, stem and leaf.
            a = coverage(math.hypot(x - 62 * s, y - 72 * s) - 30 * s)
            px = blend(px, (233, 38, 130, int(255 * a)))
            a = coverage(math.hypot(x - 52 * s, y - 62 * s) - 8 * s)
            px = blend(px, (255, 255, 255, int(150 * a)))
            t = max(0.0, min(1.0, (y - 22 * s) / (20 * s)))
            sx = 70 * s - 6 * s * t
            a = coverage(abs(x - sx) - 2.5 * s) if 22 * s <= y <= 44 * s else 0.0
            px = blend(px, (90, 60, 30, int(255 * a)))
            d = math.hypot((x - 84 * s) / 1.8, y - 28 * s) - 7 * s
            px = blend(px, (70, 160, 60, int(255 * coverage(d))))
            row.append(px)
        rows.append(row)
    return rows


def write_png(path, rows):
    h = len(rows)
    w = len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(
            ">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 128
    write_png(out, draw(size))
