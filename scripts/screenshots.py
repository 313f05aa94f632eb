#!/usr/bin/env python3
"""Photographs the real game for docs/screenshots/ (shown by software centres
through the metainfo): the main menu, the start menu, a level in play and the
level-finished panel, each saved as PNG.

The game runs full screen in its own Xvfb of the asked size and is driven with
xdotool by the end-to-end test's machinery (tests/e2e/run_e2e.py); each picture
is the game's own F2 screenshot, turned into PNG (libpng) by zelvan_bmp2png.

usage: screenshots.py --game BUILD/zelvan --solve BUILD/tests/zelvan_solve
                      --bmp2png BUILD/tools/zelvan_bmp2png --out DIR
                      [--size WxH] [--language ID] [--prefix P] [--level N]
"""
import argparse
import glob
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import run_e2e as e2e  # noqa: E402

# Picks made before the in-play picture: enough to put tiles in the slot row.
PICKS_BEFORE_SHOT = 7
# Level 40 has all three layers.
LEVEL = 40


def shoot(game, bmp2png, path):
    for old in glob.glob(os.path.join(game.dir, "Zelvan *.bmp")):
        os.remove(old)
    game.key("F2")
    deadline = time.time() + 20
    while True:
        shots = glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))
        if shots:
            size = os.path.getsize(shots[0])
            time.sleep(0.2)
            if size > 54 and os.path.getsize(shots[0]) == size:
                break
        e2e.check(time.time() < deadline, "F2 wrote no screenshot for %s" % path)
        time.sleep(0.05)
    subprocess.run([bmp2png, shots[0], path], check=True)
    os.remove(shots[0])
    print("wrote %s" % path)


def take(args, width, height):
    xs = e2e.Xserver(width, height)
    reason = xs.start()
    if reason:
        raise e2e.CaseFailed(reason)
    helper = e2e.Helper(args.solve, width, height)
    # Slot 1 of the save starts the level.
    save = b"%d\r\n1\r\n1\r\n1\r\n" % args.level
    game = e2e.Game(args, helper, xs, "shots", save=save)
    try:
        game.write("Zelvan.prefs", helper.prefs(game_screen=0, language=args.language))  # full screen
        picks = helper.picks("win", args.level)
        out = lambda name: os.path.join(args.out, args.prefix + name)

        def rest(frames=20):
            # The pointer beside the panels, off every button.
            game.xdo("mousemove", "--window", game.window, str(width * 4 // 5), str(height // 3))
            game.wait_frames(frames)

        e2e.play_to_main_menu(game)
        rest()
        shoot(game, args.bmp2png, out("main-menu.png"))
        game.click("main.1")
        rest()
        shoot(game, args.bmp2png, out("start-menu.png"))
        game.click("start.1")
        game.wait_frames(30)
        for x, y in picks[:PICKS_BEFORE_SHOT]:
            game.click_at(x, y)
            game.wait_frames(e2e.PICK_FRAMES)
        shoot(game, args.bmp2png, out("playing.png"))
        for x, y in picks[PICKS_BEFORE_SHOT:]:
            game.click_at(x, y)
            game.wait_frames(e2e.PICK_FRAMES)
        rest()  # last landing; the star burst is under way
        shoot(game, args.bmp2png, out("level-finished.png"))
        game.click("finished.2")
        game.wait_frames(20)
        game.key("Escape")
        game.wait_exit()
    finally:
        game.cleanup()
        xs.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--solve", required=True)
    parser.add_argument("--bmp2png", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--language", default="en_GB")
    parser.add_argument("--prefix", default="")
    parser.add_argument("--level", type=int, default=LEVEL)
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.solve = os.path.abspath(args.solve)
    args.bmp2png = os.path.abspath(args.bmp2png)
    os.makedirs(args.out, exist_ok=True)
    width, height = (int(v) for v in args.size.split("x"))
    try:
        take(args, width, height)
    except e2e.CaseFailed as e:
        print("screenshots failed: %s" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
