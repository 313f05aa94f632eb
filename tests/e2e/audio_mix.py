#!/usr/bin/env python3
"""Plays a scripted session of the real game with SDL's disk audio driver and measures
what came out of it.

The session: the intro and the main menu over the menu music, level 1 won (picks and
triples over the level music, then the win), the all-completed panel of a finished slot,
and level 4 lost with the music switched off (M) so the picks sound alone. The capture
(32-bit float stereo at 44.1 kHz, written in real time) is marked at each step by its
size, and zelvan_audio_report measures the whole of it, the stretches between the marks
and every sound of the archive.

usage: audio_mix.py --game BUILD/zelvan --solve BUILD/zelvan_solve
                    --report BUILD/tools/zelvan_audio_report [--check]

Without --check it prints the figures (make audio-report); with it, it also holds the
limits of the mix and exits 1 when one is broken, 77 when no X server can be started.
"""
import argparse
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_e2e as e2e  # noqa: E402

FRAME_BYTES = 8  # two 32-bit floats
RATE = 44100

# LU over the music's integrated loudness: the game's events a little over it, the pick,
# heard at every pick, at about its level and the landing under it.
EVENT_WINDOW = (2.0, 4.0)
FILE_WINDOWS = {
    "interface_click_1-1.ogg": EVENT_WINDOW,
    "coin_5-1.ogg": EVENT_WINDOW,
    "positive_05.ogg": EVENT_WINDOW,
    "negative_03.ogg": EVENT_WINDOW,
    "positive_09-1.ogg": EVENT_WINDOW,
    "tile_pick.ogg": (0.0, 2.0),
    "tile_land.ogg": (-3.0, -1.0),
}
# Stretches of the capture where an effect sounds without music (the win with the last
# triple), against the music tracks' integrated loudness.
CAPTURE_WINDOWS = {"level_won": EVENT_WINDOW, "all_completed": EVENT_WINDOW,
                   "level_lost": EVENT_WINDOW}
MUSIC_LUFS = (-18.0, -16.0)
MAX_TRUE_PEAK = -1.0

LINE = re.compile(r"^(\S+)\s+I\s+(\S+) LUFS\s+LRA\s+(\S+) LU\s+M-max\s+(\S+) LUFS\s+"
                  r"TP\s+(\S+) dBTP\s+clipped (\d+)\s+centroid\s+\S+ Hz"
                  r"(?:\s+seam\s+\S+ dBFS \(\s*(\S+) dB)?(?:.*tail\s+(\S+) dBFS)?")


def parse(text):
    figures = {}
    for line in text.splitlines():
        m = LINE.match(line)
        if m:
            figures[m.group(1)] = {"I": float(m.group(2)), "LRA": float(m.group(3)),
                                   "M": float(m.group(4)), "TP": float(m.group(5)),
                                   "clipped": int(m.group(6)),
                                   "seam": float(m.group(7)) if m.group(7) else None,
                                   "tail": float(m.group(8)) if m.group(8) else None}
    return figures


class Capture:
    def __init__(self, path):
        self.path = path

    def frame(self):
        try:
            return os.path.getsize(self.path) // FRAME_BYTES
        except OSError:
            return 0


def play_session(args, helper, xs, capture_path):
    # Slot 1 a new game, slot 2 at level 4, slot 3 past the last level.
    game = e2e.Game(args, helper, xs, "mix", save=b"1\r\n4\r\n77\r\n1\r\n")
    game.env["SDL_AUDIODRIVER"] = "disk"
    game.env["SDL_DISKAUDIOFILE"] = capture_path
    cap = Capture(capture_path)
    marks = {}
    try:
        # As play_to_main_menu, with more time for the window: the sanitizer build starts
        # slowly on a busy machine.
        game.start(find_window=False)
        game.window = game.find_window(timeout=40)
        game.focus()
        e2e.wait_for_frame_loop(game, timeout=40)
        game.wait_until_frame(e2e.INTRO_FRAMES)
        e2e.check(game.alive(), "the game ended during the intro%s" % game.stderr_tail())
        game.wait_frames(30)
        marks["menu_end"] = cap.frame()
        game.click("main.1")               # start menu
        game.click("start.1")              # slot 1: level 1
        game.wait_frames(30)
        picks = helper.picks("win", 1)
        for x, y in picks:
            game.click_at(x, y)
            marks["last_pick"] = cap.frame()
            game.wait_frames(e2e.PICK_FRAMES)
        game.wait_frames(200)              # the landing, the last triple, the win
        marks["won_end"] = cap.frame()
        game.click("finished.2")           # to the menu: the menu music again
        game.wait_frames(60)
        game.click("main.1")
        game.click("start.5")              # slot 3: every level done
        marks["completed"] = cap.frame()
        game.wait_frames(260)
        marks["completed_end"] = cap.frame()
        game.key("Escape")                 # to the menu
        game.wait_frames(30)
        game.click("main.1")
        game.click("start.3")              # slot 2: level 4
        game.wait_frames(30)
        game.key("m")                      # music off: the picks alone
        game.wait_frames(20)
        marks["picks"] = cap.frame()
        for x, y in helper.picks("lose", 4):
            game.click_at(x, y)
            marks["last_lose_pick"] = cap.frame()
            game.wait_frames(e2e.PICK_FRAMES)
        game.wait_frames(170)              # the landing and the loss
        marks["lost_end"] = cap.frame()
        game.key("Escape")
        game.wait_frames(20)
        game.key("Escape")                 # quit
        code = game.wait_exit()
        e2e.check(code == 0, "exit code %d" % code)
    finally:
        game.cleanup()
    second = RATE
    # The capture lags the game by a device buffer or two: each stretch keeps clear of
    # the marks around it.
    return [
        "menu_music:%d:%d" % (second, marks["menu_end"] - second // 4),
        "level_won:%d:%d" % (marks["last_pick"], marks["won_end"]),
        "all_completed:%d:%d" % (marks["completed"] + second // 4, marks["completed_end"]),
        "picks:%d:%d" % (marks["picks"], marks["last_lose_pick"]),
        "level_lost:%d:%d" % (marks["last_lose_pick"] + second // 10, marks["lost_end"]),
    ]


def check_limits(archive, capture):
    failures = []

    def need(ok, text):
        if not ok:
            failures.append(text)

    music = [f["I"] for name, f in archive.items() if name.startswith("music")]
    need(len(music) == 4, "four music tracks in the archive, found %d" % len(music))
    for name, f in archive.items():
        need(f["clipped"] == 0, "%s has %d clipped samples" % (name, f["clipped"]))
        need(f["TP"] <= MAX_TRUE_PEAK, "%s true peak %.2f dBTP" % (name, f["TP"]))
        if name.startswith("music"):
            need(MUSIC_LUFS[0] <= f["I"] <= MUSIC_LUFS[1], "%s at %.2f LUFS" % (name, f["I"]))
            need(f["LRA"] >= 3.0, "%s loudness range %.2f LU" % (name, f["LRA"]))
            # The jump at the loop's seam is no larger than the music's own steps.
            need(f["seam"] is not None and f["seam"] <= 0.0,
                 "%s: the seam stands %s dB over the inner steps" % (name, f["seam"]))
        else:
            # An effect's tail is faded out inside the file, not cut off.
            need(f["tail"] is not None and f["tail"] <= -60.0,
                 "%s ends at %s dBFS" % (name, f["tail"]))
    reference = sum(music) / len(music) if music else 0.0
    for name, (lo, hi) in FILE_WINDOWS.items():
        f = archive.get(name)
        need(f is not None, "%s missing from the archive" % name)
        if f:
            over = f["M"] - reference
            need(lo <= over <= hi, "%s at %+.2f LU over the music, not within %+.0f..%+.0f"
                 % (name, over, lo, hi))

    whole = capture.get("capture")
    need(whole is not None, "no figures for the capture")
    if whole:
        need(whole["clipped"] == 0, "the mix has %d clipped samples" % whole["clipped"])
        need(whole["TP"] <= MAX_TRUE_PEAK, "the mix peaks at %.2f dBTP" % whole["TP"])
    # The menu music opens with its quiet section: it plays, under its whole loop's level.
    menu = capture.get("menu_music")
    need(menu is not None and reference - 6.0 <= menu["I"] <= reference + 0.5,
         "the menu music plays at %s LUFS" % (menu and menu["I"]))
    for name, (lo, hi) in CAPTURE_WINDOWS.items():
        f = capture.get(name)
        need(f is not None, "no figures for %s" % name)
        if f:
            over = f["M"] - reference
            need(lo <= over <= hi, "%s sounds %+.2f LU over the music, not within %+.0f..%+.0f"
                 % (name, over, lo, hi))
    # With the music off, the picks and landings alone fill their stretch.
    picks = capture.get("picks")
    need(picks is not None and picks["I"] >= reference - 8.0,
         "no pick sound while the music is off (%s LUFS)" % (picks and picks["I"]))
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--solve", required=True)
    parser.add_argument("--report", required=True)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    data = os.path.join(os.path.dirname(args.game), "Zelvan.data")

    archive_text = subprocess.run([args.report, "archive", data], check=True,
                                  capture_output=True, text=True).stdout
    print("Sounds of %s:" % data)
    print(archive_text)

    xs = e2e.Xserver()
    reason = xs.start()
    if reason:
        print("SKIPPED: %s; the captured session needs an X server" % reason)
        return e2e.SKIP if args.check else 1
    capture_path = os.path.join(os.environ.get("TMPDIR", "/tmp"),
                                "zelvan-mix-%d.raw" % os.getpid())
    try:
        helper = e2e.Helper(os.path.abspath(args.solve))
        start = time.time()
        try:
            stretches = play_session(args, helper, xs, capture_path)
        except e2e.CaseFailed as e:
            print("FAIL session: %s" % e)
            return 1
        capture_text = subprocess.run([args.report, "capture", capture_path] + stretches,
                                      check=True, capture_output=True, text=True).stdout
        print("The real mix of a scripted session (%.0f s):" % (time.time() - start))
        print(capture_text)
    finally:
        xs.stop()
        if os.path.exists(capture_path):
            os.remove(capture_path)
    if not args.check:
        return 0
    failures = check_limits(parse(archive_text), parse(capture_text))
    for f in failures:
        print("FAIL %s" % f)
    if not failures:
        print("PASS the mix holds its limits")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
