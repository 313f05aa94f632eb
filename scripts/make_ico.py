#!/usr/bin/env python3
"""Packs PNG pictures into one Windows icon file: make_ico.py OUT.ico SIZE.png...

Every picture is stored as PNG inside the icon (Windows Vista and later read those).
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"make_ico: {name} is not a PNG file")
    width, height = struct.unpack(">II", data[16:24])
    if not (1 <= width <= 256 and 1 <= height <= 256):
        sys.exit(f"make_ico: {name} is {width}x{height}; an icon holds 1 to 256 pixels a side")
    return width, height


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_ico.py OUT.ico SIZE.png...")
    pictures = []
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            data = f.read()
        pictures.append((png_size(data, name), data))
    pictures.sort(key=lambda p: p[0])
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, bodies = b"", b""
    for (width, height), data in pictures:
        # A side of 256 is written as 0.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data),
                               offset)
        bodies += data
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(header + entries + bodies)


if __name__ == "__main__":
    main()
