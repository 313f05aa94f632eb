#!/usr/bin/env python3
"""Plays the Windows zip under Wine in Xvfb, as a player on Windows would, and compares the
files it leaves with those of the Linux build after the same run.

The zip is unzipped into a folder whose path has spaces and non-ASCII letters; the program
runs in a fresh Wine prefix, so its files go to that prefix's roaming application-data
folder. Cases: the played run (window, main menu, F2, level 1 won with the solver's picks,
quit), the portable copy (every file beside the program), a second copy while the first
runs and the missing archive (the fatal message box, exit status 1). Exit code 0 when all pass, 1 when one fails, 77 when
Wine or an X server is not available.

usage: run_wine_e2e.py --zip zelvan-V-win64.zip --linux-game BUILD/zelvan --solve BUILD/zelvan_solve
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import run_e2e  # noqa: E402
from run_e2e import check  # noqa: E402

SKIP = 77
FOLDER = "Zelvan Spiele – Prüfung Ærø"
SAVE_AFTER_WIN = b"2\r\n1\r\n1\r\n1\r\n"


class WinePrefix:
    """A fresh Wine prefix: no Mono or Gecko download, no debug output."""

    def __init__(self, root):
        self.path = os.path.join(root, "prefix")
        self.env = dict(os.environ)
        self.env.update({"WINEPREFIX": self.path, "WINEDLLOVERRIDES": "mscoree,mshtml=",
                         "WINEDEBUG": "-all", "WINEARCH": "win64"})

    def boot(self):
        subprocess.run(["wine", "wineboot", "-i"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
        # Reported as Windows 10, the oldest version the zip is for.
        subprocess.run(["wine", "winecfg", "-v", "win10"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def roaming(self):
        found = [p for p in glob.glob(os.path.join(self.path, "drive_c", "users", "*",
                                                   "AppData", "Roaming"))
                 if os.path.basename(os.path.dirname(os.path.dirname(p))) != "Public"]
        check(len(found) == 1, "no single roaming application-data folder: %s" % found)
        return found[0]

    def user_dir(self):
        return os.path.join(self.roaming(), "Orvenhall", "Zelvan")

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


class WineGame(run_e2e.Game):
    """One run of zelvan.exe from the unzipped folder, with its files in the prefix."""

    def __init__(self, exe, helper, xserver, prefix, root):
        self.helper = helper
        self.root = root
        self.exe = exe
        self.dir = prefix.user_dir()
        self.env = dict(prefix.env)
        self.env.update({"DISPLAY": xserver.display, "SDL_AUDIODRIVER": "dummy",
                         "ZELVAN_BENCH_FRAMES": "1"})
        self.env.pop("SDL_VIDEODRIVER", None)
        self.proc = None
        self.window = None

    def start(self, find_window=True):
        self.proc = subprocess.Popen(["wine", self.exe, "/LOG"], cwd=self.root, env=self.env,
                                     stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.root, "stderr.txt"), "wb"))
        if find_window:
            self.window = self.find_window(timeout=60)

    def wait_exit(self, timeout=30):
        return super().wait_exit(timeout)

    def cleanup(self):
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class LinuxGame(run_e2e.Game):
    """The same run of the Linux build, with its files in the user directory too."""

    def __init__(self, args, helper, xserver, prefs):
        super().__init__(args, helper, xserver, "wine-reference")
        os.remove(os.path.join(self.dir, "Zelvan.prefs"))
        self.game_dir = self.dir
        self.dir = os.path.join(self.env["XDG_DATA_HOME"], "Orvenhall", "Zelvan")
        os.makedirs(self.dir)
        self.write("Zelvan.prefs", prefs)

    def start(self, find_window=True):
        self.proc = subprocess.Popen([os.path.join(self.game_dir, "zelvan"), "/LOG"],
                                     cwd=self.root, env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.root, "stderr.txt"), "wb"))
        if find_window:
            self.window = self.find_window()


def play(game, helper):
    """Main menu, a screenshot, level 1 won from slot 1, back to the menu, quit."""
    run_e2e.play_to_main_menu(game)
    game.key("F2")
    game.wait_frames(30)
    game.click("main.1")
    game.click("start.1")
    game.wait_frames(30)
    for x, y in helper.picks("win", 1):
        game.click_at(x, y)
        game.wait_frames(run_e2e.PICK_FRAMES)
    game.wait_frames(60)
    game.click("finished.2")
    game.wait_frames(20)
    game.key("Escape")
    return game.wait_exit()


def unzip(zip_path, into):
    os.makedirs(into)
    with zipfile.ZipFile(zip_path) as z:
        z.extractall(into)
    folders = os.listdir(into)
    check(len(folders) == 1, "the zip does not hold one folder: %s" % folders)
    folder = os.path.join(into, folders[0])
    for name in ("zelvan.exe", "Zelvan.data", "Zelvan.languages", "README.txt", "LICENSE.txt"):
        check(os.path.isfile(os.path.join(folder, name)), "the zip lacks %s" % name)
    return folder


def ends_with_message_box(game, message):
    """Starts the game, which must show its fatal message box, say message on standard error
    and exit with status 1 once the box is dismissed."""
    game.start(find_window=False)
    dismiss_message_box(game)
    code = game.wait_exit(30)
    check(code == 1, "exit code %d after the message box%s" % (code, game.stderr_tail()))
    check(message in game.stderr_tail(),
          "%r is not on standard error%s" % (message, game.stderr_tail()))


def case_play(args, helper, xs, root):
    folder = unzip(args.zip, os.path.join(root, "play", FOLDER))
    prefix = WinePrefix(os.path.join(root, "play"))
    prefix.boot()
    prefs = helper.prefs()
    os.makedirs(prefix.user_dir())
    with open(os.path.join(prefix.user_dir(), "Zelvan.prefs"), "wb") as f:
        f.write(prefs)
    game = WineGame(os.path.join(folder, "zelvan.exe"), helper, xs, prefix,
                    os.path.join(root, "play"))
    reference = LinuxGame(args, helper, xs, prefs)
    try:
        code = play(game, helper)
        check(code == 0, "zelvan.exe exit code %d%s" % (code, game.stderr_tail()))
        shots = glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))
        check(shots, "F2 wrote no \"Zelvan <date>.bmp\" in %s" % game.dir)
        width, height, _, _ = run_e2e.read_bmp(shots[0])
        check((width, height) == (run_e2e.WIDTH, run_e2e.HEIGHT),
              "screenshot is %dx%d" % (width, height))
        lines = game.log_lines()
        game_dir = "Z:" + folder.replace("/", "\\") + "\\"
        run_e2e.assert_log_has(lines, [
            "GameDir:\t\t" + game_dir,
            "Directory:\t\tOrvenhall\\Zelvan",
            "Opening screen (Windowed):\t\tOK",
            "Screenwidth:\t\t1280",
            "InitSound:\t\tOK",
            "Load language (en_GB):\t\tOK",
        ])
        user = [l for l in lines if l.startswith("UserDir:\t\t")]
        check(user and user[0].endswith("\\AppData\\Roaming\\Orvenhall\\Zelvan\\"),
              "UserDir line: %r" % user)
        system = [l for l in lines if l.startswith("Operating system:\t\t")]
        check(system == ["Operating system:\t\t110"],
              "operating-system code for Windows 10: %r" % system)

        code = play(reference, helper)
        check(code == 0, "Linux exit code %d%s" % (code, reference.stderr_tail()))
        for name in ("Zelvan.prefs", "Zelvan.save"):
            windows, linux = game.read(name), reference.read(name)
            check(windows == linux, "%s differs: Windows %r, Linux %r" % (name, windows, linux))
        check(game.read("Zelvan.save") == SAVE_AFTER_WIN,
              "Zelvan.save holds %r" % game.read("Zelvan.save"))
        check(not glob.glob(os.path.join(game.dir, "*.tmp")), "a temporary file was left")
    finally:
        game.cleanup()
        reference.cleanup()
        prefix.stop()


def dismiss_message_box(game, timeout=60):
    """Waits for the "Zelvan::" message box of game and presses its OK button."""
    box = None
    deadline = time.time() + timeout
    while time.time() < deadline and box is None:
        check(game.alive(), "zelvan.exe ended without a message box (exit %s)%s"
              % (game.proc.returncode, game.stderr_tail()))
        box = run_e2e.find_message_box(game.env)
        time.sleep(0.1)
    check(box, "no message box named \"Zelvan::...\" within %d s" % timeout)
    time.sleep(0.5)
    game.xdo("windowfocus", "--sync", box)
    game.xdo("key", "--window", box, "Return")
    game.xdo("key", "Return")


def case_second_copy(args, helper, xs, root):
    """A second copy on the same user directory says the game is running and ends with 1;
    the first plays on and quits normally."""
    folder = unzip(args.zip, os.path.join(root, FOLDER))
    prefix = WinePrefix(root)
    prefix.boot()
    os.makedirs(prefix.user_dir())
    with open(os.path.join(prefix.user_dir(), "Zelvan.prefs"), "wb") as f:
        f.write(helper.prefs())
    exe = os.path.join(folder, "zelvan.exe")
    first = WineGame(exe, helper, xs, prefix, root)
    os.makedirs(os.path.join(root, "second"))
    second = WineGame(exe, helper, xs, prefix, os.path.join(root, "second"))
    try:
        run_e2e.play_to_main_menu(first)
        ends_with_message_box(second, "Zelvan is already running.")
        first.key("Escape")
        code = first.wait_exit()
        check(code == 0, "first copy: exit code %d%s" % (code, first.stderr_tail()))
        check(first.read("Zelvan.save") == b"1\r\n1\r\n1\r\n1\r\n",
              "Zelvan.save holds %r" % first.read("Zelvan.save"))
    finally:
        second.cleanup()
        first.cleanup()
        prefix.stop()


def case_missing_data(args, helper, xs, root):
    folder = unzip(args.zip, os.path.join(root, "nodata", FOLDER))
    os.remove(os.path.join(folder, "Zelvan.data"))
    prefix = WinePrefix(os.path.join(root, "nodata"))
    prefix.boot()
    game = WineGame(os.path.join(folder, "zelvan.exe"), helper, xs, prefix,
                    os.path.join(root, "nodata"))
    try:
        # Without a preference file anywhere: the first run makes the user directory.
        # Nothing was installed: the player is told to unzip the folder again.
        ends_with_message_box(game, "Zelvan::Error: A game file is missing or damaged. "
                              "Please unzip the whole Zelvan folder again.")
        check('"Zelvan.data" was not found. Looked for it in:' in game.stderr_tail(),
              "standard error names no folder%s" % game.stderr_tail())
        lines = [l for l in game.log_lines() if l]
        check(lines[-1] == "Load asset (font):\t\tFAILED", "last log line %r" % lines[-1])
        check(not os.path.exists(os.path.join(game.dir, "Zelvan.prefs")),
              "a preference file was written")
    finally:
        game.cleanup()
        prefix.stop()


def case_portable(args, helper, xs, root):
    """A "Zelvan.prefs" beside zelvan.exe: the log, the screenshot and both files are written
    in the unzipped folder, whose name is not ASCII, and the user directory is not made."""
    folder = unzip(args.zip, os.path.join(root, "portable", FOLDER))
    prefix = WinePrefix(os.path.join(root, "portable"))
    prefix.boot()
    with open(os.path.join(folder, "Zelvan.prefs"), "wb") as f:
        f.write(helper.prefs(music=0))
    game = WineGame(os.path.join(folder, "zelvan.exe"), helper, xs, prefix,
                    os.path.join(root, "portable"))
    game.dir = folder
    try:
        run_e2e.play_to_main_menu(game)
        game.key("F2")
        game.wait_frames(30)
        game.key("n")                 # sound effects off, saved at once
        game.key("Escape")
        code = game.wait_exit()
        check(code == 0, "exit code %d%s" % (code, game.stderr_tail()))
        check(glob.glob(os.path.join(folder, "Zelvan *.bmp")), "no screenshot beside zelvan.exe")
        check(game.read("Zelvan.prefs") == helper.prefs(music=0, sounds=0),
              "Zelvan.prefs holds %r" % game.read("Zelvan.prefs"))
        check(game.read("Zelvan.save") == b"1\r\n1\r\n1\r\n1\r\n",
              "Zelvan.save holds %r" % game.read("Zelvan.save"))
        run_e2e.assert_log_has(game.log_lines(), ["SaveTo:\t\tZ:" + folder.replace("/", "\\") + "\\"])
        check(not os.path.exists(prefix.user_dir()), "the user directory was made")
        check(not glob.glob(os.path.join(folder, "*.tmp")), "a temporary file was left")
    finally:
        game.cleanup()
        prefix.stop()


CASES = {"play": case_play, "portable": case_portable, "second_copy": case_second_copy,
         "missing_data": case_missing_data}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--linux-game", dest="game", required=True)
    parser.add_argument("--solve", required=True)
    parser.add_argument("--case", action="append", choices=sorted(CASES))
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    args = parser.parse_args()
    args.zip, args.game, args.solve = (os.path.abspath(p) for p in (args.zip, args.game, args.solve))
    if not shutil.which("wine") or not shutil.which("wineserver"):
        print("SKIPPED: Wine is not installed (sh scripts/setup.sh windows)")
        return SKIP
    xs = run_e2e.Xserver()
    reason = xs.start()
    if reason:
        print("SKIPPED: %s; the Wine tests need an X server" % reason)
        return SKIP
    root = tempfile.mkdtemp(prefix="zelvan-wine-e2e-")
    failed = []
    try:
        helper = run_e2e.Helper(args.solve)
        failed = run_e2e.run_cases(
            args.case or list(CASES),
            lambda name: CASES[name](args, helper, xs, os.path.join(root, name)), "windows.")
    finally:
        xs.stop()
        if args.keep:
            print("kept: %s" % root)
        else:
            shutil.rmtree(root, ignore_errors=True)
    return run_e2e.exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
