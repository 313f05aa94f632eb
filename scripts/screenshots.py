#!/usr/bin/env python3
"""Takes the screenshots of docs/screenshots/ (shown by software centres through the
metainfo): the real game under Xvfb at 1280 x 720, driven as in the end-to-end tests,
saved with its own F2 screenshot key and stored as PNG.

usage: screenshots.py --game BUILD/zelvan --solve BUILD/tests/zelvan_solve [--out DIR]
"""
import argparse
import glob
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import run_e2e  # noqa: E402


LEVEL = 40


def bmp_to_png(bmp_path, png_path):
    width, height, bpp, pixels = run_e2e.read_bmp(bmp_path)
    step = bpp // 8
    stride = (width * step + 3) & ~3
    with open(bmp_path, "rb") as f:
        top_down = struct.unpack_from("<i", f.read(26), 22)[0] < 0
    rows = []
    for y in range(height):
        src = y if top_down else height - 1 - y
        row = pixels[src * stride:src * stride + width * step]
        rgb = bytearray(width * 3)
        rgb[0::3] = row[2::step]
        rgb[1::3] = row[1::step]
        rgb[2::3] = row[0::step]
        rows.append(b"\0" + bytes(rgb))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    with open(png_path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(b"".join(rows), 9)))
        f.write(chunk(b"IEND", b""))


def shoot(game, out_dir, name):
    before = set(glob.glob(os.path.join(game.dir, "Zelvan *.bmp")))
    game.key("F2")
    game.wait_frames(20)
    new = sorted(set(glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))) - before)
    run_e2e.check(new, "F2 wrote no screenshot for %s" % name)
    bmp_to_png(new[-1], os.path.join(out_dir, name + ".png"))
    print(os.path.join(out_dir, name + ".png"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--solve", required=True)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                      "..", "docs", "screenshots"))
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    os.makedirs(args.out, exist_ok=True)
    xs = run_e2e.Xserver()
    reason = xs.start()
    if reason:
        sys.exit(reason)
    helper = run_e2e.Helper(os.path.abspath(args.solve))
    # Slot 1 stands at a level with all three layers, a fuller board than level 1.
    game = run_e2e.Game(args, helper, xs, "screenshots", save=b"%d\r\n1\r\n1\r\n1\r\n" % LEVEL)
    try:
        run_e2e.play_to_main_menu(game)
        shoot(game, args.out, "main-menu")
        game.click("main.1")
        game.wait_frames(20)
        shoot(game, args.out, "start-menu")
        game.click("start.1")
        game.wait_frames(30)
        # A few winning picks, so tiles wait in the slot row.
        for x, y in helper.picks("win", LEVEL)[:4]:
            game.click_at(x, y)
            game.wait_frames(run_e2e.PICK_FRAMES)
        game.wait_frames(20)
        shoot(game, args.out, "playing")
    finally:
        game.cleanup()
        xs.stop()


if __name__ == "__main__":
    main()
