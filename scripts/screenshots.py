#!/usr/bin/env python3
"""Photographs the real game: for docs/screenshots/ (shown by software centres
through the metainfo) the main menu, the start menu, a level in play and the
level-finished panel, each saved as PNG; with --matrix every screen at
1024x768, 1920x1080, 2560x1440 and 3840x2160 in English, German and Polish and
at 1920x1080 in the other five languages, into OUT/SIZE/LANGUAGE-SCREEN.png,
with a contact sheet per size (OUT/sheet-SIZE.png).

The game runs full screen in its own Xvfb of the asked size and is driven with
xdotool by the end-to-end test's machinery (tests/e2e/run_e2e.py); each picture
is the game's own F2 screenshot, turned into PNG (libpng) by zelvan_bmp2png.

usage: screenshots.py --game BUILD/zelvan --solve BUILD/tests/zelvan_solve
                      --bmp2png BUILD/tools/zelvan_bmp2png --out DIR
                      [--size WxH] [--language ID] [--prefix P] [--level N]
                      [--matrix [--jobs N]]
"""
import argparse
import concurrent.futures
import glob
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import run_e2e as e2e  # noqa: E402

# Picks made before the in-play picture: enough to put tiles in the slot row.
PICKS_BEFORE_SHOT = 7
# Level 40 has all three layers.
LEVEL = 40


def shoot(game, bmp2png, path, keep=None):
    """F2, wait for the BMP, write it as PNG at path; the BMP is kept in `keep`
    (a folder) for the contact sheet, or removed."""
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
    if keep:
        os.makedirs(keep, exist_ok=True)
        shutil.move(shots[0], os.path.join(keep, os.path.basename(path)[:-4] + ".bmp"))
    else:
        os.remove(shots[0])
    print("wrote %s" % path)


class Session:
    """One run of the game full screen at one size, in one language."""

    def __init__(self, args, width, height, save):
        self.args, self.width, self.height = args, width, height
        self.xs = e2e.Xserver(width, height)
        reason = self.xs.start()
        if reason:
            raise e2e.CaseFailed(reason)
        self.helper = e2e.Helper(args.solve, width, height)
        self.game = e2e.Game(args, self.helper, self.xs, "shots", save=save)
        self.game.write("Zelvan.prefs",
                        self.helper.prefs(game_screen=0, language=args.language))  # full screen

    def rest(self, frames=20):
        # The pointer beside the panels, off every button.
        self.game.xdo("mousemove", "--window", self.game.window, str(self.width * 9 // 10),
                      str(self.height // 8))
        self.game.wait_frames(frames)

    def hover(self, button, frames=20):
        x, y = self.helper.buttons[button]
        self.game.xdo("mousemove", "--window", self.game.window, str(x), str(y))
        self.game.wait_frames(frames)

    def shot(self, name, keep=None):
        shoot(self.game, self.args.bmp2png,
              os.path.join(self.args.out, self.args.prefix + name + ".png"), keep)

    def play(self, picks):
        for x, y in picks:
            self.game.click_at(x, y)
            self.game.wait_frames(e2e.PICK_FRAMES)

    def close(self):
        self.game.cleanup()
        self.xs.stop()


def take(args, width, height):
    """The four pictures of the package: main and start menus, a level in play
    and the level-finished panel."""
    # Slot 1 of the save starts the level.
    s = Session(args, width, height, b"%d\r\n1\r\n1\r\n1\r\n" % args.level)
    try:
        game = s.game
        picks = s.helper.picks("win", args.level)
        e2e.play_to_main_menu(game)
        s.rest()
        s.shot("main-menu")
        game.click("main.1")
        s.rest()
        s.shot("start-menu")
        game.click("start.1")
        game.wait_frames(30)
        s.play(picks[:PICKS_BEFORE_SHOT])
        s.shot("playing")
        s.play(picks[PICKS_BEFORE_SHOT:])
        s.rest()  # last landing; the star burst is under way
        s.shot("level-finished")
        game.click("finished.2")
        game.wait_frames(20)
        game.key("Escape")
        game.wait_exit()
    finally:
        s.close()


# The whole matrix: every screen the player meets, by size and language.
MATRIX_SIZES = ["1024x768", "1920x1080", "2560x1440", "3840x2160"]
MATRIX_LANGUAGES = ["en_GB", "de_DE", "pl_PL"]
OTHER_LANGUAGES = ["es_ES", "fr_FR", "it_IT", "nl_NL", "pt_BR"]


def take_every_screen(args, width, height, keep):
    # Slot 1 in the middle of the game, 2 new, 3 on the last level, 4 far on.
    s = Session(args, width, height, b"%d\r\n1\r\n76\r\n70\r\n" % args.level)
    try:
        game = s.game
        e2e.play_to_main_menu(game)
        s.rest()
        s.shot("main-menu", keep)
        s.hover("main.1")
        s.shot("main-menu-hover", keep)
        game.click("main.2")
        s.hover("settings.1")
        s.shot("settings", keep)
        game.key("Escape")
        game.click("main.3")
        s.rest()
        s.shot("help", keep)
        game.key("Escape")
        game.click("main.4")
        s.rest()
        s.shot("credits", keep)
        game.key("Escape")
        game.click("main.5")
        s.rest()
        s.shot("quit", keep)
        game.click("quit.2")
        game.click("main.1")
        s.rest()
        s.shot("start-menu", keep)
        game.click("start.2")
        s.rest()
        s.shot("delete", keep)
        game.click("delete.2")
        # Slot 1: a level in play, paused, then won.
        picks = s.helper.picks("win", args.level)
        game.click("start.1")
        game.wait_frames(30)
        s.play(picks[:PICKS_BEFORE_SHOT])
        s.rest()
        s.shot("playing", keep)
        game.key("Escape")
        s.rest()
        s.shot("pause", keep)
        game.key("Escape")
        s.play(picks[PICKS_BEFORE_SHOT:])
        s.rest()
        s.shot("level-finished", keep)
        game.click("finished.2")
        game.wait_frames(20)
        # Slot 2: level 1 as a new player meets it, then lost.
        game.click("main.1")
        game.click("start.3")
        game.wait_frames(30)
        s.rest()
        s.shot("first-level", keep)
        s.play(s.helper.picks("lose", 1))
        s.rest(40)
        s.shot("game-over", keep)
        game.click("gameover.2")
        game.wait_frames(20)
        # Slot 3: the last level won.
        game.click("main.1")
        game.click("start.5")
        game.wait_frames(30)
        s.play(s.helper.picks("win", 76))
        s.rest()
        game.click("finished.1")
        s.rest(90)
        s.shot("all-completed", keep)
    finally:
        s.close()


def contact_sheets(args, keep_root):
    for size in sorted(os.listdir(keep_root)):
        folder = os.path.join(keep_root, size)
        shots = sorted(glob.glob(os.path.join(folder, "*.bmp")))
        if not shots:
            continue
        out = os.path.join(args.out, "sheet-%s.png" % size)
        subprocess.run([args.bmp2png, "sheet", out, "5", "480"] + shots, check=True)
        print("wrote %s" % out)


def run_matrix(args):
    runs = [(size, lang) for size in MATRIX_SIZES for lang in MATRIX_LANGUAGES]
    runs += [("1920x1080", lang) for lang in OTHER_LANGUAGES]
    if args.only:
        # A part of the matrix: "SIZE" or "SIZE:LANGUAGE" entries.
        wanted = [w.split(":") for w in args.only.split(",")]
        runs = [r for r in runs if any(w[0] == r[0] and (len(w) == 1 or w[1] == r[1])
                                       for w in wanted)]
    keep_root = os.path.join(args.out, ".bmp")
    shutil.rmtree(keep_root, ignore_errors=True)
    failures = []

    def one(run):
        size, lang = run
        a = argparse.Namespace(**vars(args))
        a.language = lang
        a.prefix = "%s/%s-" % (size, lang)
        os.makedirs(os.path.join(args.out, size), exist_ok=True)
        width, height = (int(v) for v in size.split("x"))
        try:
            take_every_screen(a, width, height, os.path.join(keep_root, size))
        except e2e.CaseFailed as e:
            failures.append("%s %s: %s" % (size, lang, e))

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        list(pool.map(one, runs))
    contact_sheets(args, keep_root)
    shutil.rmtree(keep_root, ignore_errors=True)
    for f in failures:
        print("screenshots failed: %s" % f)
    return 1 if failures else 0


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
    parser.add_argument("--matrix", action="store_true",
                        help="every screen at four sizes in three languages, 1920x1080 in the "
                             "other five, with a contact sheet per size")
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--only", default="", help="with --matrix: SIZE[:LANGUAGE],...")
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.solve = os.path.abspath(args.solve)
    args.bmp2png = os.path.abspath(args.bmp2png)
    os.makedirs(args.out, exist_ok=True)
    if args.matrix:
        return run_matrix(args)
    width, height = (int(v) for v in args.size.split("x"))
    try:
        take(args, width, height)
    except e2e.CaseFailed as e:
        print("screenshots failed: %s" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
