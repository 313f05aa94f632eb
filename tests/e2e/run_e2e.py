#!/usr/bin/env python3
"""Plays the real game in an X window (Xvfb) with xdotool, as a player would.

Each case runs a copy of the program in its own temporary profile (HOME and
XDG_DATA_HOME inside a temp dir, "Zelvan.prefs" beside the copy so every file
lands there). Exit code 0 when all cases pass, 1 when any fails, 77 when no X
server can be started here (CTest reports that as skipped).

Nothing waits on the clock for the game: the script follows the game's own lines (the
stage and frame lines on standard error, the log) and its end. Those waits are the C++
tests' launcher's (tests/run_game.h), made for the script by zelvan_wait, built beside
zelvan_solve; each gives up after its timeout (STALL seconds unless told).

usage: run_e2e.py --game BUILD/zelvan --solve BUILD/zelvan_solve [--env-guard GUARD.so]
                  [--case NAME ...]
"""
import argparse
import glob
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback

SKIP = 77
WIDTH, HEIGHT = 1280, 720
FRAME = 1.0 / 60
# The game counts its frames on stderr ("zelvan-bench tick N"), so the script
# waits in game frames and does not depend on how fast the machine draws.
# Logo (101 frames) and title (251 frames), with room to spare.
INTRO_FRAMES = 101 + 251 + 10
# One pick per flight: ten frames of flight and the landing, with room to spare.
PICK_FRAMES = 14
# A wait on the game that takes longer than this finds it stuck; a wait on the X screen
# gives up when the game has written nothing new for this long.
STALL = 90


class CaseFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw).stdout


class Xserver:
    def __init__(self, width=1920, height=1080):
        self.size = "%dx%dx24" % (width, height)
        self.proc = None
        self.display = None
        # Xvfb keeps its screen in a file here: what the player would see, read
        # without asking the game.
        self.fbdir = None

    def start(self):
        if not shutil.which("Xvfb") or not shutil.which("xdotool"):
            return "Xvfb or xdotool is not installed"
        r, w = os.pipe()
        self.fbdir = tempfile.mkdtemp(prefix="zelvan-e2e-screen-")
        try:
            # -noreset: by default the server resets when its last client leaves, and a
            # client that connects meanwhile has its connection reset. The runner's own
            # short-lived probes are often the last clients (before openbox is up, or while
            # the game draws into memory only), and openbox or the message box then failed
            # to connect now and then.
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", self.size, "-nolisten", "tcp",
                 "-noreset", "-fbdir", self.fbdir],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as e:
            return "Xvfb cannot start: %s" % e
        os.close(w)
        data = b""
        deadline = time.time() + 10
        while time.time() < deadline and not data.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            data += chunk
        os.close(r)
        if not data.strip():
            self.stop()
            return "Xvfb did not report a display"
        self.display = ":" + data.decode().strip()
        return None

    def stop(self):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
            self.proc = None
        if self.fbdir:
            shutil.rmtree(self.fbdir, ignore_errors=True)
            self.fbdir = None

    def screen_row(self, x, y, width):
        """One row of the screen's rectangle as raw pixels, read without the rest."""
        path = os.path.join(self.fbdir, "Xvfb_screen0")
        with open(path, "rb") as f:
            header = struct.unpack_from(">25I", f.read(100))
            size, line, ncolors = header[0], header[12], header[19]
            f.seek(size + ncolors * 12 + y * line + x * 4)
            return f.read(width * 4)

    def screen_planes(self, x, y, width, height):
        """Rows of the screen's rectangle as (red, green, blue) byte strings, from the
        framebuffer file (XWD: a big-endian header, a colour table, 32-bit pixels)."""
        with open(os.path.join(self.fbdir, "Xvfb_screen0"), "rb") as f:
            data = f.read()
        header = struct.unpack_from(">25I", data)
        size, order, bpp, line, ncolors = header[0], header[7], header[11], header[12], header[19]
        check(bpp == 32 and order == 0, "Xvfb screen of %d bits, byte order %d" % (bpp, order))
        base = size + ncolors * 12
        rows = []
        for row in range(y, y + height):
            at = base + row * line + x * 4
            pixels = data[at:at + width * 4]  # blue, green, red, unused
            rows.append((pixels[2::4], pixels[1::4], pixels[0::4]))
        return rows


class Helper:
    """Click points from zelvan_solve."""

    def __init__(self, path, width=WIDTH, height=HEIGHT):
        self.path = path
        self.width, self.height = width, height
        self.buttons = {}
        for line in run([path, "buttons", str(width), str(height)]).splitlines():
            name, x, y = line.split()
            self.buttons[name] = (int(x), int(y))

    def picks(self, how, level):
        out = run([self.path, how, str(level), str(self.width), str(self.height)])
        return [tuple(int(v) for v in line.split()) for line in out.splitlines() if line]

    def prefs(self, music=1, game_screen=1, resolution=1, sounds=1, volume=100, language="en_GB"):
        return subprocess.run(
            [self.path, "prefs", language, str(music), str(game_screen), str(resolution),
             str(sounds), str(volume)], check=True, capture_output=True).stdout


class Waiter:
    """The waits on one run of the game: zelvan_wait's answers (tests/e2e/zelvan_wait.cpp)."""

    def __init__(self, tool, pid, errors, log_dir):
        check(os.path.exists(tool), "%s is missing beside zelvan_solve (test build)" % tool)
        self.pid = pid
        env = dict(os.environ)
        env["ASAN_OPTIONS"] = "detect_leaks=0"
        self.proc = subprocess.Popen([tool, str(pid), errors, log_dir], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, env=env)

    def ask(self, *fields):
        """"yes", "ended" or "timeout" for a wait; the number for "count"."""
        self.proc.stdin.write("\t".join(str(f) for f in fields) + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().strip()
        check(answer, "zelvan_wait stopped (exit %s)" % self.proc.poll())
        return answer

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        self.proc.wait()


class Game:
    """One run of a copy of the program in a fresh profile."""

    def __init__(self, args, helper, xserver, name, with_data=True, save=None):
        self.helper = helper
        self.root = tempfile.mkdtemp(prefix="zelvan-e2e-%s-" % name)
        self.dir = os.path.join(self.root, "game")
        os.makedirs(self.dir)
        os.makedirs(os.path.join(self.root, "home"))
        shutil.copy2(args.game, os.path.join(self.dir, "zelvan"))
        data_dir = os.path.dirname(os.path.abspath(args.game))
        for archive in ("Zelvan.data", "Zelvan.languages"):
            if archive == "Zelvan.data" and not with_data:
                continue
            src = os.path.join(data_dir, archive)
            if not with_data and not os.path.exists(src):
                continue  # the missing-archive case runs without texts too
            check(os.path.exists(src), "%s is missing beside the built program (asset build)" % archive)
            if os.path.isdir(src):
                shutil.copytree(src, os.path.join(self.dir, archive))
            else:
                shutil.copy2(src, os.path.join(self.dir, archive))
        self.prefs_written = helper.prefs()
        self.write("Zelvan.prefs", self.prefs_written)
        if save is not None:
            self.write("Zelvan.save", save)
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": xserver.display,
            "HOME": os.path.join(self.root, "home"),
            "XDG_DATA_HOME": os.path.join(self.root, "home", ".local", "share"),
            "SDL_AUDIODRIVER": "dummy",
            "ZELVAN_BENCH_FRAMES": "1",
            # System libraries (dbus, X11) keep allocations to the end in a sanitizer build;
            # the environment guard is preloaded ahead of the sanitizer's runtime.
            "ASAN_OPTIONS": "detect_leaks=0:verify_asan_link_order=0",
        })
        if getattr(args, "env_guard", None):
            # Any change of the environment while a second thread runs ends the game.
            self.env["LD_PRELOAD"] = args.env_guard
        self.env.pop("SDL_VIDEODRIVER", None)
        self.env.pop("SDL_RENDER_DRIVER", None)
        self.proc = None
        self.window = None

    def write(self, name, data):
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(os.path.join(self.dir, name))

    def start(self, find_window=True):
        self.proc = subprocess.Popen([os.path.join(self.dir, "zelvan"), "/LOG"], cwd=self.root,
                                     env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(self.root, "stderr.txt"), "wb"))
        if find_window:
            self.window = self.find_window()

    def xdo(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              text=True).stdout

    def output_mark(self):
        """How much the game has written so far: standard error and the log."""
        sizes = [os.path.getsize(p) for p in glob.glob(os.path.join(self.dir, "Log *.log"))]
        try:
            sizes.append(os.path.getsize(os.path.join(self.root, "stderr.txt")))
        except OSError:
            pass
        return tuple(sizes)

    def waiter(self):
        """The waits on the run started last."""
        waiter = getattr(self, "_waiter", None)
        if waiter is None or waiter.pid != self.proc.pid:
            if waiter is not None:
                waiter.close()
            tool = os.path.join(os.path.dirname(os.path.abspath(self.helper.path)), "zelvan_wait")
            waiter = self._waiter = Waiter(tool, self.proc.pid,
                                           os.path.join(self.root, "stderr.txt"), self.dir)
        return waiter

    def close_waiter(self):
        waiter = getattr(self, "_waiter", None)
        if waiter is not None:
            waiter.close()
            self._waiter = None

    def expect_seen(self, answer, what, timeout):
        if answer == "ended":
            self.proc.wait()
            raise CaseFailed("the game ended before %s (exit %s)%s"
                             % (what, self.proc.returncode, self.stderr_tail()))
        check(answer == "yes", "no %s within %d s%s" % (what, timeout, self.stderr_tail()))

    def wait_stage(self, what, lines, timeout=STALL):
        """Waits for the first of these stage lines on standard error."""
        self.expect_seen(self.waiter().ask("stage", timeout, *lines), what, timeout)

    def wait_log_line(self, what, start, timeout=STALL):
        """Waits for a line of the log that starts with start."""
        self.expect_seen(self.waiter().ask("log", timeout, start), what, timeout)

    def wait_for(self, what, found, stall=STALL):
        """Waits until found() returns something true and returns it, for what the X screen
        shows; fails when the game ends first or writes nothing new for `stall` seconds."""
        mark, quiet_since = None, time.time()
        while True:
            result = found()
            if result:
                return result
            check(self.alive(), "the game ended before %s (exit %s)%s"
                  % (what, self.proc.returncode, self.stderr_tail()))
            now = self.output_mark()
            if now != mark:
                mark, quiet_since = now, time.time()
            check(time.time() - quiet_since < stall,
                  "no %s, and nothing new from the game for %d s%s"
                  % (what, stall, self.stderr_tail()))
            time.sleep(0.01)

    def stderr_text(self):
        try:
            with open(os.path.join(self.root, "stderr.txt"), "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def said(self, line_start):
        """Whether a line of standard error starts with line_start."""
        return any(l.startswith(line_start) for l in self.stderr_text().splitlines())

    def find_window(self, timeout=STALL):
        """The game window's id: the stage line of the shown window within timeout seconds,
        then the window on the X screen, while the game writes something at least that often."""
        # The window is shown with the logo, or at the latest at the end of start-up.
        self.wait_stage("the stage line of the shown window",
                        ["zelvan-bench stage logo ", "zelvan-bench stage ShowWindowWithCursor "],
                        timeout)
        return self.wait_for("the game window on the X screen", lambda: (self.xdo(
            "search", "--onlyvisible", "--name", "^Zelvan 1").split() or [None])[0], timeout)

    def stderr_tail(self):
        try:
            with open(os.path.join(self.root, "stderr.txt"), "rb") as f:
                text = f.read().decode(errors="replace").strip()
            return ("; stderr: " + text[-400:]) if text else ""
        except OSError:
            return ""

    def alive(self):
        return self.proc.poll() is None

    def ticks(self):
        """The frames the game has counted ("zelvan-bench tick N" on standard error)."""
        if self.proc is None:
            return 0
        return int(self.waiter().ask("count"))

    def wait_until_frame(self, frame):
        answer = self.waiter().ask("frame", STALL, frame)
        if answer == "ended":
            return  # the next step or the exit check says whether that was expected
        check(answer == "yes", "frame %d not reached within %d s" % (frame, STALL))

    def wait_frames(self, count):
        # Ticks come every fifth frame: at least `count` frames pass.
        self.wait_until_frame(self.ticks() + count + 5)

    def focus(self):
        self.xdo("windowfocus", "--sync", self.window)

    def key(self, name):
        check(self.alive(), "the game ended unexpectedly (exit %s)%s"
              % (self.proc.returncode, self.stderr_tail()))
        self.focus()
        self.xdo("key", "--window", self.window, name)
        self.wait_frames(10)

    def click_at(self, x, y):
        check(self.alive(), "the game ended unexpectedly (exit %s)%s"
              % (self.proc.returncode, self.stderr_tail()))
        self.xdo("mousemove", "--window", self.window, str(x), str(y))
        # Buttons act on the hover of the previous frame.
        self.wait_frames(2)
        self.xdo("click", "1")
        self.wait_frames(6)

    def click(self, button):
        self.click_at(*self.helper.buttons[button])

    def wait_exit(self, timeout=STALL):
        """The exit status; a game that has not ended within timeout seconds is killed."""
        answer = self.waiter().ask("end", timeout)
        self.proc.wait()
        if answer != "yes":
            raise CaseFailed("the game did not end within %d s" % timeout)
        return self.proc.returncode

    def log_lines(self):
        logs = sorted(glob.glob(os.path.join(self.dir, "Log *.log")))
        check(logs, "no log file \"Log <date>.log\" beside the program")
        with open(logs[-1], "rb") as f:
            data = f.read()
        return data.decode("utf-8").split("\r\n")

    def cleanup(self):
        self.close_waiter()
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def assert_log_has(lines, expected):
    for line in expected:
        check(line in lines, "log lacks the line %r" % line)


def log_has(game, text):
    logs = sorted(glob.glob(os.path.join(game.dir, "Log *.log")))
    if not logs:
        return False
    with open(logs[-1], "rb") as f:
        return text in f.read()


def wait_for_frame_loop(game, timeout=STALL):
    # The window shows the logo while start-up is still loading; the logo's
    # frames are counted from the layout report, the last start-up log line.
    game.wait_log_line("the end of start-up (\"OffsetY:\" in the log)", "OffsetY:", timeout)


def play_to_main_menu(game):
    game.start()
    game.focus()
    wait_for_frame_loop(game)
    game.wait_until_frame(INTRO_FRAMES)
    check(game.alive(), "the game ended during the intro%s" % game.stderr_tail())


# ---------------------------------------------------------------------------
# Cases

def case_win_level_1(args, helper, xs):
    game = Game(args, helper, xs, "win")
    try:
        picks = helper.picks("win", 1)
        play_to_main_menu(game)
        # Docks match the window to the desktop entry by its class, and show its icon.
        props = subprocess.run(["xprop", "-id", game.window, "WM_CLASS", "_NET_WM_ICON"],
                               env=game.env, capture_output=True, text=True).stdout
        check('"example.marrowgate.Zelvan"' in props.split("\n")[0],
              "window class: %r" % props.split("\n")[0])
        check("Icon (64 x 64)" in props, "no 64 x 64 window icon: %r" % props[:200])
        game.click("main.1")          # start menu
        game.click("start.1")         # slot 1: level 1
        game.wait_frames(30)
        for x, y in picks:
            game.click_at(x, y)
            game.wait_frames(PICK_FRAMES)
        game.wait_frames(60)          # last landing, win sound, star burst
        # The run's first win names the cleared level in gold between the panel's buttons.
        game.key("F2")
        shots = glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))
        check(shots, "F2 on the finished panel wrote no screenshot")
        check(gold_pixels_between(bmp_planes(shots[0]), helper, "finished.1", "finished.2") > 30,
              "no \"Level 1 cleared\" line between the finished panel's buttons")
        game.click("finished.2")      # back to the menu
        game.wait_frames(20)
        game.key("Escape")            # quit from the main menu
        code = game.wait_exit()
        check(code == 0, "exit code %d" % code)
        lines = game.log_lines()
        assert_log_has(lines, [
            "Opening screen (Windowed):\t\tOK",
            "Screenwidth:\t\t1280",
            "Screenheight:\t\t720",
            "InitSprite:\t\tOK",
            "InitSound:\t\tOK",
            "Load language (en_GB):\t\tOK",
        ])
        save = game.read("Zelvan.save")
        check(save.split(b"\r\n")[0] == b"2", "Zelvan.save line 1 is %r, not 2" % save[:8])
        check(save == b"2\r\n1\r\n1\r\n1\r\n", "Zelvan.save holds %r" % save)
        prefs = game.read("Zelvan.prefs")
        check(prefs == game.prefs_written, "Zelvan.prefs changed: %r" % prefs)
    finally:
        game.cleanup()


def ring_pixels(path):
    """Pixels in the light band of the focus ring, (255, 236, 80), in a screenshot."""
    count = 0
    for red, green, blue in bmp_planes(path):
        for col in range(len(red)):
            if red[col] == 255 and green[col] == 236 and blue[col] == 80:
                count += 1
    return count


def case_win_level_1_by_keys(args, helper, xs):
    """The keyboard alone: Enter through the menus, the board cursor over the free tiles
    with the arrows and Tab, Enter to pick, until the level is won; the focus ring and the
    cursor show on screen."""
    game = Game(args, helper, xs, "keys")
    try:
        keys = run([helper.path, "keys", "1", str(helper.width), str(helper.height)]).split()
        play_to_main_menu(game)
        # The pointer rests in a corner, over no button: Enter would press a hovered one.
        game.xdo("mousemove", "--window", game.window, "3", "3")
        game.wait_frames(2)
        game.key("Return")            # shows the focus on START
        game.key("Return")            # start menu, focus on slot 1
        game.key("F2")
        game.wait_frames(10)
        shots = glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))
        check(shots, "F2 in the start menu wrote no screenshot")
        check(ring_pixels(shots[0]) > 200, "no focus ring in the start menu")
        os.remove(shots[0])
        game.key("Return")            # slot 1: level 1
        game.wait_frames(30)
        for n, name in enumerate(keys):
            game.key(name)
            if n == 0:
                game.key("F2")
                game.wait_frames(10)
                shots = glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))
                check(shots and ring_pixels(shots[0]) > 100, "no board cursor after the first key")
            if name == "Return":
                game.wait_frames(PICK_FRAMES)
        game.wait_frames(60)          # last landing, win sound, star burst
        game.key("Down")              # from NEXT to MENU
        game.key("Return")
        game.wait_frames(20)
        game.key("Escape")            # quit from the main menu
        code = game.wait_exit()
        check(code == 0, "exit code %d" % code)
        save = game.read("Zelvan.save")
        check(save == b"2\r\n1\r\n1\r\n1\r\n", "Zelvan.save holds %r" % save)
    finally:
        game.cleanup()


def case_controller_plays(args, helper, xs):
    """A game controller alone, SDL's virtual one worked through ZELVAN_TEST_CONTROLLER:
    plugged in after the start, its stick and D-pad move the focus and the board cursor,
    A chooses and picks until level 1 is won; unplugged and plugged in again, B quits."""
    game = Game(args, helper, xs, "pad")
    try:
        script = os.path.join(game.root, "controller.txt")
        open(script, "wb").close()
        game.env["ZELVAN_TEST_CONTROLLER"] = script

        def pad(line, frames=8):
            check(game.alive(), "the game ended unexpectedly (exit %s)%s"
                  % (game.proc.returncode, game.stderr_tail()))
            with open(script, "a") as f:
                f.write(line + "\n")
            game.wait_frames(frames)

        presses = run([helper.path, "pad", "1", str(helper.width), str(helper.height)]).split()
        play_to_main_menu(game)
        game.xdo("mousemove", "--window", game.window, "3", "3")
        game.wait_frames(2)
        pad("attach", 20)
        pad("press down")             # shows the focus on START
        pad("stick y 30000")          # to SETTINGS
        pad("stick y 0")
        pad("stick y -30000")         # back to START
        pad("stick y 0")
        pad("press a")                # start menu, focus on slot 1
        pad("press a", 30)            # slot 1: level 1
        for name in presses:
            pad("press " + name, 8 + (PICK_FRAMES if name == "a" else 0))
        game.wait_frames(60)          # last landing, win sound, star burst
        pad("press down")             # from NEXT to MENU
        pad("press a", 20)
        pad("detach", 20)
        pad("attach", 20)
        pad("press b")                # Escape in the main menu: quit
        code = game.wait_exit()
        check(code == 0, "exit code %d" % code)
        save = game.read("Zelvan.save")
        check(save == b"2\r\n1\r\n1\r\n1\r\n", "Zelvan.save holds %r" % save)
    finally:
        game.cleanup()


def case_lose_level_4(args, helper, xs):
    before = b"1\r\n4\r\n1\r\n1\r\n"
    game = Game(args, helper, xs, "lose", save=before)
    try:
        picks = helper.picks("lose", 4)
        play_to_main_menu(game)
        game.click("main.1")
        game.click("start.3")         # slot 2 holds level 4
        game.wait_frames(30)
        for x, y in picks:
            game.click_at(x, y)
            game.wait_frames(PICK_FRAMES)
        game.wait_frames(48)
        # Under the panel, the line saying why, in its light orange.
        geometry = dict(line.split("=") for line in
                        game.xdo("getwindowgeometry", "--shell", game.window).split())
        below = helper.buttons["gameover.2"][1] + 30  # from under the panel's last button
        rows = xs.screen_planes(int(geometry["X"]), int(geometry["Y"]) + below, WIDTH,
                                HEIGHT // 8)
        orange = sum(1 for r, g, b in rows for i in range(WIDTH)
                     if r[i] > 235 and 170 < g[i] < 220 and 120 < b[i] < 180)
        check(orange > 50, "no reason line under the game-over panel (%d pixels)" % orange)
        game.key("Escape")            # game over: to the menu
        game.wait_frames(20)
        game.key("Escape")            # quit
        code = game.wait_exit()
        check(code == 0, "exit code %d" % code)
        save = game.read("Zelvan.save")
        check(save == before, "Zelvan.save changed after a lost level: %r" % save)
    finally:
        game.cleanup()


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data[:2] == b"BM", "screenshot is not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    return width, abs(height), bpp, data[offset:]


def case_screenshot(args, helper, xs):
    game = Game(args, helper, xs, "shot")
    try:
        play_to_main_menu(game)
        game.key("F2")
        game.wait_frames(30)
        shots = glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))
        check(shots, "F2 wrote no \"Zelvan <date>.bmp\"")
        width, height, bpp, pixels = read_bmp(shots[0])
        check((width, height) == (WIDTH, HEIGHT), "screenshot is %dx%d" % (width, height))
        step = bpp // 8
        check(step in (3, 4), "screenshot has %d bits per pixel" % bpp)
        first = pixels[:step]
        check(any(pixels[i:i + step] != first for i in range(0, len(pixels) - step, step * 97)),
              "every pixel of the screenshot is the same")
        game.key("Escape")
        check(game.wait_exit() == 0, "exit code not 0")
    finally:
        game.cleanup()


def bmp_planes(path):
    """Rows of the game's screenshot, top first, as (red, green, blue) byte strings."""
    width, height, bpp, pixels = read_bmp(path)
    step = bpp // 8
    check(step in (3, 4), "screenshot has %d bits per pixel" % bpp)
    stride = (width * step + 3) // 4 * 4
    rows = [pixels[r * stride:r * stride + width * step] for r in range(height)]
    with open(path, "rb") as f:
        if struct.unpack_from("<i", f.read(26), 22)[0] > 0:
            rows.reverse()  # stored bottom row first
    return [(r[2::step], r[1::step], r[0::step]) for r in rows]


def gold_pixels_between(planes, helper, upper, lower):
    """Pixels in the cleared-level line's gold between two buttons' centres."""
    (x, top), (_, bottom) = helper.buttons[upper], helper.buttons[lower]
    count = 0
    for row in range(top, bottom):
        red, green, blue = planes[row]
        for col in range(x - 90, x + 90):  # inside the panel, which covers the stars
            if red[col] > 235 and 190 < green[col] < 235 and blue[col] < 140:
                count += 1
    return count


def case_first_frame(args, helper, xs):
    """The first frame reaches the window as the studio logo, the very pixels the loop
    draws from the logo's picture: with the software renderer it is put there straight
    from the decoded image, with OpenGL drawn from the picture."""
    for asked in ("", "opengl"):
        game = Game(args, helper, xs, "first-frame" + ("-" + asked if asked else ""))
        if asked:
            game.env["SDL_RENDER_DRIVER"] = asked
        try:
            # The screen read back holds the pointer too: off the window, wherever an
            # earlier case left it (the server keeps it from case to case).
            game.xdo("mousemove", "0", "0")
            game.start()
            game.wait_stage("a first frame", ["zelvan-bench first-frame"])
            geometry = dict(line.split("=") for line in
                            game.xdo("getwindowgeometry", "--shell", game.window).split())
            shown = xs.screen_planes(int(geometry["X"]), int(geometry["Y"]), WIDTH, HEIGHT)
            name, refused = renderer_of(game)
            check(name == (asked or "software"), "renderer %r" % name)
            # F2 while the logo is still up: the frame the loop draws, read back by the game.
            wait_for_frame_loop(game)
            game.key("F2")
            check(game.ticks() < 101, "the logo was gone before the screenshot")
            shots = glob.glob(os.path.join(game.dir, "Zelvan *.bmp"))
            check(shots, "F2 wrote no \"Zelvan <date>.bmp\"")
            drawn = bmp_planes(shots[0])
            check(len(drawn) == HEIGHT and len(drawn[0][0]) == WIDTH,
                  "screenshot is not %dx%d" % (WIDTH, HEIGHT))
            check(shown[HEIGHT // 2] != (bytes(WIDTH),) * 3, "the first frame is black")
            wrong = [r for r in range(HEIGHT) if shown[r] != drawn[r]]
            check(not wrong, "the first frame differs from the logo on %d rows, the first row %d"
                  % (len(wrong), wrong[0] if wrong else 0))
            game.key("Escape")
        finally:
            game.cleanup()
        if not refused:
            return  # no OpenGL on this machine to ask for by name


def renderer_of(game):
    """The renderer line the first frame reports: (name, OpenGL given up or "")."""
    with open(os.path.join(game.root, "stderr.txt"), "rb") as f:
        for line in f.read().decode(errors="replace").splitlines():
            if line.startswith("zelvan-bench renderer "):
                name, _, refused = line[len("zelvan-bench renderer "):].partition(
                    " in place of OpenGL on ")
                return name, refused
    raise CaseFailed("no renderer line after the first frame%s" % game.stderr_tail())


def case_renderer(args, helper, xs):
    # Xvfb's OpenGL is Mesa's, drawn on the processor: the game draws with SDL's
    # software renderer instead, unless SDL_RENDER_DRIVER names one.
    game = Game(args, helper, xs, "renderer")
    try:
        play_to_main_menu(game)
        name, refused = renderer_of(game)
        check(name == "software", "renderer %r under Xvfb" % name)
        game.key("Escape")
        check(game.wait_exit() == 0, "exit code not 0")
    finally:
        game.cleanup()
    if not refused:
        return  # no OpenGL at all on this machine: nothing to ask for by name
    game = Game(args, helper, xs, "renderer-asked")
    game.env["SDL_RENDER_DRIVER"] = "opengl"
    try:
        play_to_main_menu(game)
        chosen = renderer_of(game)
        check(chosen == ("opengl", ""), "SDL_RENDER_DRIVER=opengl gave %r" % (chosen,))
        game.key("Escape")
        check(game.wait_exit() == 0, "exit code not 0")
    finally:
        game.cleanup()


def case_music_off(args, helper, xs):
    game = Game(args, helper, xs, "music")
    try:
        play_to_main_menu(game)
        game.click("main.2")          # settings
        game.wait_frames(12)
        game.click("settings.2")      # music row: on -> off
        game.click("settings.6")      # OK, apply
        game.wait_frames(20)
        game.key("Escape")
        code = game.wait_exit()
        check(code == 0, "exit code %d" % code)
        prefs = game.read("Zelvan.prefs")
        check(prefs == helper.prefs(music=0), "Zelvan.prefs after music off: %r" % prefs)
        check("Music:\t\tOFF" in game.log_lines(), "log lacks \"Music:\\t\\tOFF\"")
    finally:
        game.cleanup()


def find_message_box(env):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True,
                          text=True).stdout
    for line in tree.splitlines():
        parts = line.split('"')
        if len(parts) >= 2 and parts[1].startswith("Zelvan::"):
            return line.split()[0]
    return None


def close_fatal_box(game, what=""):
    """Waits for the fatal message box, presses its OK and returns the game's exit code."""
    box = game.wait_for("%sa message box named \"Zelvan::...\"" % what,
                        lambda: find_message_box(game.env))
    time.sleep(0.3)
    game.xdo("windowfocus", "--sync", box)
    game.xdo("key", "--window", box, "Return")
    game.xdo("key", "Return")
    return game.wait_exit()


def case_missing_data(args, helper, xs):
    game = Game(args, helper, xs, "nodata", with_data=False)
    try:
        os.remove(os.path.join(game.dir, "Zelvan.prefs"))
        game.start(find_window=False)
        code = close_fatal_box(game)
        check(code == 1, "exit code %d after the message box%s" % (code, game.stderr_tail()))
        check("Zelvan::" in game.stderr_tail(),
              "the fatal message is not on standard error%s" % game.stderr_tail())
        home_prefs = glob.glob(os.path.join(game.root, "home", "**", "Zelvan.prefs"),
                               recursive=True)
        check(not game.exists("Zelvan.prefs") and not home_prefs,
              "a preference file was written: %s" % (home_prefs or "beside the program"))
    finally:
        game.cleanup()


def case_fatal_box_on_memory_driver(args, helper, xs):
    """A fatal error while SDL draws into memory only (a start that fell back from the
    screen to such a driver): the box still comes up on the X screen, without a crash, and
    OK ends the run with status 1 and the message on standard error."""
    for driver in ("dummy", "offscreen"):
        game = Game(args, helper, xs, "fatalbox-" + driver, with_data=False)
        game.env["SDL_VIDEODRIVER"] = driver
        try:
            game.start(find_window=False)
            code = close_fatal_box(game, driver + ": ")
            with open(os.path.join(game.root, "stderr.txt"), "rb") as f:
                err = f.read().decode(errors="replace")
            check(code == 1, "%s: exit code %d" % (driver, code))
            check("Zelvan::" in err and "Sanitizer" not in err and "msgbox" not in err,
                  "%s: standard error: %s" % (driver, err[-600:]))
        finally:
            game.cleanup()


class MuteSessionBus:
    """A session bus that takes connections and never answers: the video start waits
    on it (SDL asks it at every start), as on a machine whose bus is stuck."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="zelvan-e2e-bus-")
        self.path = os.path.join(self.dir, "bus")
        self.server = socket.socket(socket.AF_UNIX)
        self.server.bind(self.path)
        self.server.listen(8)
        self.clients = []
        self.thread = threading.Thread(target=self.take, daemon=True)
        self.thread.start()

    def take(self):
        while True:
            try:
                self.clients.append(self.server.accept()[0])
            except OSError:
                return

    def close(self):
        self.server.close()
        for c in self.clients:
            c.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def case_video_start_hangs(args, helper, xs):
    """A video start that cannot finish ends with the screen error and exit 1, not with a
    game that never appears."""
    bus = MuteSessionBus()
    game = Game(args, helper, xs, "hang")
    try:
        game.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus.path
        game.env["ZELVAN_VIDEO_START_SECONDS"] = "2"
        game.start(find_window=False)
        code = close_fatal_box(game)
        check(code == 1, "exit code %d after the message box%s" % (code, game.stderr_tail()))
        err = game.stderr_text()
        check("the video facility did not come up within 2 s" in err, "stderr: %r" % err[-400:])
        check("Zelvan::Error: The screen could not be opened." in err, "stderr: %r" % err[-400:])
        check(not game.exists("Zelvan.save"), "a progress file was written")
        check(game.read("Zelvan.prefs") == game.prefs_written, "Zelvan.prefs was rewritten")
    finally:
        game.cleanup()
        bus.close()


def start_window_manager(xs):
    """openbox on the X server; the process, or None when openbox is not installed."""
    if not shutil.which("openbox"):
        return None
    env = dict(os.environ, DISPLAY=xs.display)
    # On a loaded machine openbox has been seen to quit before it was ready (once in about
    # eighty starts); a second start is what a player's session would do.
    for attempt in range(3):
        errors = tempfile.TemporaryFile()
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                              stderr=errors)
        # Ready once it names itself on the root window.
        deadline = time.time() + 30
        while "window id" not in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True,
                text=True).stdout:
            check(time.time() < deadline, "openbox did not start within 30 s")
            if wm.poll() is not None:
                break
            time.sleep(0.05)
        else:
            return wm
        errors.seek(0)
        print("openbox quit with status %s before it was ready: %s"
              % (wm.returncode, errors.read().decode(errors="replace").strip()[-300:]))
    check(False, "openbox did not start in three tries")


def window_state(game):
    """ICCCM state of the game window: "Normal" or "Iconic" (minimised)."""
    out = subprocess.run(["xprop", "-id", game.window, "WM_STATE"], env=game.env,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "window state:" in line:
            return line.split(":", 1)[1].strip()
    return ""


def stays(what, value, seconds=1.5):
    """Whether what() keeps returning value for the given time (a thing that must not
    happen has that long to show)."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if what() != value:
            return False
        time.sleep(0.05)
    return True


def case_borderless_reopen_under_wm(args, helper, _xs):
    """Under a window manager: after the settings reopen the display borderless, the
    first focus loss only pauses the music; the next one minimises the window."""
    xs = Xserver()
    reason = xs.start()
    check(reason is None, reason or "")
    wm = start_window_manager(xs)
    if wm is None:
        xs.stop()
        print("  (openbox is not installed: case skipped)")
        return
    game = Game(args, helper, xs, "wm")
    other = None
    try:
        play_to_main_menu(game)
        game.click("main.2")          # settings
        game.wait_frames(12)
        game.click("settings.4")      # screen mode: window -> borderless
        game.click("settings.6")      # OK: the display is reopened
        game.wait_for("the borderless display in the log",
                      lambda: log_has(game, b"Opening screen (Borderless):\t\tOK"))
        game.wait_frames(30)
        game.window = game.find_window()
        game.wait_for("the new window's focus", lambda: game.xdo("getactivewindow").strip()
                      == game.window)
        game.wait_frames(10)
        # Another window takes the focus: the first loss after the reopen.
        other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another window"],
                                 env=game.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        game.wait_for("the other window's focus", lambda: game.xdo("getactivewindow").strip()
                      not in ("", game.window))
        check(stays(lambda: window_state(game), "Normal"),
              "the first focus loss after the reopen minimised the window")
        # Back to the game, then away again: now the player's loss minimises.
        game.xdo("windowactivate", game.window)
        game.wait_for("the focus back on the game",
                      lambda: game.xdo("getactivewindow").strip() == game.window)
        game.wait_frames(10)
        other_id = game.wait_for("the other window", lambda: (game.xdo(
            "search", "--onlyvisible", "--class", "xmessage").split() or [None])[0])
        game.xdo("windowactivate", other_id)
        game.wait_for("the minimised game window", lambda: window_state(game) == "Iconic")
        game.proc.terminate()         # SDL turns it into the close request
        code = game.wait_exit()
        check(code == 0, "exit code %d" % code)
        check(game.read("Zelvan.prefs") == helper.prefs(game_screen=2),
              "Zelvan.prefs after the reopen: %r" % game.read("Zelvan.prefs"))
    finally:
        if other:
            other.kill()
            other.wait()
        game.cleanup()
        wm.terminate()
        wm.wait()
        xs.stop()


class Weston:
    """weston with its X11 backend in a window on the X server: a Wayland compositor
    whose output is scaled by 2, so 1920 x 1080 pixels are 960 x 540 points."""

    def __init__(self, xs):
        self.runtime = tempfile.mkdtemp(prefix="zelvan-e2e-wayland-")
        os.chmod(self.runtime, 0o700)
        self.socket = "zelvan-e2e"
        env = dict(os.environ, DISPLAY=xs.display, XDG_RUNTIME_DIR=self.runtime)
        self.log = open(os.path.join(self.runtime, "weston.log"), "wb")
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--width=960", "--height=540", "--scale=2",
             "--socket=" + self.socket, "--idle-time=0"],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 30
        while not os.path.exists(os.path.join(self.runtime, self.socket)):
            check(self.proc.poll() is None and time.time() < deadline,
                  "weston did not start: %s" % self.tail())
            time.sleep(0.05)

    def tail(self):
        with open(os.path.join(self.runtime, "weston.log"), "rb") as f:
            return f.read().decode(errors="replace")[-400:]

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def game_screenshot(game, count):
    """F2 in the game, then the rows of its count-th screenshot."""
    if count > 1:
        time.sleep(1.05)  # the files are named by the second: one second, one file
    game.xdo("key", "F2")
    game.wait_frames(10)
    shots = sorted(glob.glob(os.path.join(game.dir, "Zelvan *.bmp")), key=os.path.getmtime)
    check(len(shots) == count, "%d screenshots after F2 number %d" % (len(shots), count))
    return bmp_planes(shots[-1])


def case_wayland_scaled(args, helper, _xs):
    """Native Wayland on an output scaled by 2, with the processor's OpenGL: the display
    opens (the software renderer cannot there), the layout is made for the output's
    pixels, not for its points, and the pointer meets the buttons where they are drawn."""
    if not shutil.which("weston"):
        print("  (weston is not installed: case skipped)")
        return
    xs = Xserver()
    reason = xs.start()
    check(reason is None, reason or "")
    weston = None
    game = None
    try:
        weston = Weston(xs)
        game = Game(args, helper, xs, "wayland")
        # The main menu's fruit stand still, so the screen can be read against the picture.
        game.write("Zelvan.prefs", helper.prefs(game_screen=2) + b"ReducedMotion = 1\r\n")
        game.env.update({"SDL_VIDEODRIVER": "wayland", "WAYLAND_DISPLAY": weston.socket,
                         "XDG_RUNTIME_DIR": weston.runtime})
        game.start(find_window=False)
        wait_for_frame_loop(game)
        lines = game.log_lines()
        # The desktop and the display in pixels, not in points (960 x 540).
        assert_log_has(lines, ["ScreenWidth:\t\t1920", "ScreenHeight:\t\t1080",
                               "Opening screen (Borderless):\t\tOK", "Screenwidth:\t\t1920",
                               "Screenheight:\t\t1080"])
        game.wait_until_frame(INTRO_FRAMES)
        check(game.alive(), "the game ended during the intro%s" % game.stderr_tail())
        # weston draws the pointer over the game: out of the way, on its panel.
        game.xdo("mousemove", "1910", "5")
        game.wait_frames(10)
        shot = game_screenshot(game, 1)
        check(len(shot) == 1080 and len(shot[0][0]) == 1920,
              "the game draws %dx%d, not the output's 1920x1080"
              % (len(shot[0][0]) if shot else 0, len(shot)))
        # weston puts the window below its panel: where the picture's first row is on
        # the screen, the rest follows pixel for pixel, at full size.
        screen = xs.screen_planes(0, 0, 1920, 1080)
        top = next((y for y in range(0, 400) if screen[y] == shot[0]), None)
        check(top is not None, "the game's picture is not on the screen")
        wrong = [y for y in range(1080 - top) if screen[top + y] != shot[y]]
        check(not wrong, "the screen differs from the game's picture on %d rows" % len(wrong))
        # The pointer on the first button lights it. weston's X11 backend moves its
        # pointer by the X pointer's steps, so the two are lined up first: pushed into
        # the far corner, where weston's stops at its edge, then to the near one.
        for x, y in ((1919, 1079), (0, 0)):
            game.xdo("mousemove", str(x), str(y))
            game.wait_frames(4)
        x, y = Helper(args.solve, 1920, 1080).buttons["main.1"]
        game.xdo("mousemove", str(x), str(top + y))
        game.wait_frames(10)
        lit = game_screenshot(game, 2)
        check(lit[y] != shot[y], "the pointer on the first button does not light it")
        game.xdo("key", "Escape")     # quit from the main menu
        code = game.wait_exit()
        check(code == 0, "exit code %d%s" % (code, game.stderr_tail()))
        err = game.stderr_text()
        check("xkbcommon: ERROR" not in err, "xkbcommon complains: %r" % err[-400:])
        game.cleanup()
        # A window of the chosen size in pixels, 1280 x 720: not in points, and not made
        # smaller to fit a desktop measured in points.
        game = Game(args, helper, xs, "wayland-window")
        game.write("Zelvan.prefs", helper.prefs(game_screen=1, resolution=1))
        game.env.update({"SDL_VIDEODRIVER": "wayland", "WAYLAND_DISPLAY": weston.socket,
                         "XDG_RUNTIME_DIR": weston.runtime})
        game.start(find_window=False)
        wait_for_frame_loop(game)
        assert_log_has(game.log_lines(), ["Opening screen (Windowed):\t\tOK",
                                          "Screenwidth:\t\t1280", "Screenheight:\t\t720"])
        game.proc.terminate()         # SDL turns it into the close request
        check(game.wait_exit() == 0, "exit code not 0%s" % game.stderr_tail())
    finally:
        if game:
            game.cleanup()
        if weston:
            weston.stop()
        xs.stop()


def win_level_1_from_slot_1(game, helper):
    picks = helper.picks("win", 1)
    play_to_main_menu(game)
    game.click("main.1")
    game.click("start.1")
    game.wait_frames(30)
    for x, y in picks:
        game.click_at(x, y)
        game.wait_frames(PICK_FRAMES)
    game.wait_frames(60)


def case_killed_after_win(args, helper, xs):
    """A won level and a changed setting are on disk at once: killing the game loses neither."""
    game = Game(args, helper, xs, "killed")
    try:
        win_level_1_from_slot_1(game, helper)
        check(game.read("Zelvan.save") == b"2\r\n1\r\n1\r\n1\r\n",
              "Zelvan.save after the win holds %r" % game.read("Zelvan.save"))
        game.click("finished.2")
        game.key("n")                 # sound effects off
        check(game.read("Zelvan.prefs") == helper.prefs(sounds=0),
              "Zelvan.prefs after N holds %r" % game.read("Zelvan.prefs"))
        game.proc.kill()
        game.proc.wait()
        check(game.read("Zelvan.save") == b"2\r\n1\r\n1\r\n1\r\n", "Zelvan.save lost the win")
        check(not glob.glob(os.path.join(game.dir, "*.tmp")), "a temporary file was left")
    finally:
        game.cleanup()


def case_save_fails(args, helper, xs):
    """A directory where the progress file belongs: the win cannot be saved; the game says so
    and goes on, and the quit writes the progress once the place is free."""
    game = Game(args, helper, xs, "savefails")
    try:
        picks = helper.picks("win", 1)
        play_to_main_menu(game)
        # Planted once the progress has been read: one standing there at the start would be
        # moved aside as a file the game cannot read.
        os.makedirs(os.path.join(game.dir, "Zelvan.save", "in the way"))
        game.click("main.1")
        game.click("start.1")
        game.wait_frames(30)
        for x, y in picks:
            game.click_at(x, y)
            game.wait_frames(PICK_FRAMES)
        game.wait_frames(60)
        check(game.alive(), "the game ended after the failed save%s" % game.stderr_tail())
        with open(os.path.join(game.root, "stderr.txt"), "rb") as f:
            err = f.read().decode(errors="replace")
        check("the progress could not be saved" in err, "nothing on stderr about the failed save")
        failed = [l for l in game.log_lines() if l.startswith("Saving progress:\t\tFAILED (")]
        check(failed and "Is a directory" in failed[0], "log line of the failure: %r" % failed)
        shutil.rmtree(os.path.join(game.dir, "Zelvan.save"))
        game.click("finished.2")      # back to the menu
        game.wait_frames(20)
        game.key("Escape")            # quit
        code = game.wait_exit()
        check(code == 0, "exit code %d" % code)
        save = game.read("Zelvan.save")
        check(save == b"2\r\n1\r\n1\r\n1\r\n", "Zelvan.save holds %r" % save)
    finally:
        game.cleanup()


def prefs_values(data):
    """The settings of a preference file by name."""
    values = {}
    for line in data.decode("utf-8-sig").splitlines():
        name, eq, value = line.partition("=")
        if eq:
            values[name.strip()] = value.strip()
    return values


def check_silent_start(game):
    """The log says the sound failed and, on the next line, that the game plays without it."""
    lines = game.log_lines()
    check("InitSound:\t\tFAILED" in lines, "log lacks \"InitSound:\\t\\tFAILED\"")
    after = lines[lines.index("InitSound:\t\tFAILED") + 1]
    check(after.startswith("No sound device (") and after.endswith("playing without sound"),
          "the line after InitSound: %r" % after)


def case_no_sound(args, helper, xs):
    """No sound device: the game plays silently, and M, N and the volume keys still change
    and save the settings."""
    cases = [
        ("driver-fails", {"SDL_AUDIODRIVER": "nosuchdriver"}),
        # No SDL_AUDIODRIVER: SDL tries every sound system, and none has a server or a card.
        # An empty ALSA configuration stands for a machine without a sound card.
        ("no-server", {"SDL_AUDIODRIVER": None, "PULSE_SERVER": "unix:/nonexistent/native",
                       "XDG_RUNTIME_DIR": "RUN", "ALSA_CONFIG_PATH": "/dev/null"}),
    ]
    for name, env in cases:
        game = Game(args, helper, xs, "nosound-" + name)
        try:
            for key, value in env.items():
                if value is None:
                    game.env.pop(key, None)
                elif value == "RUN":
                    game.env[key] = os.path.join(game.root, "run")
                    os.makedirs(game.env[key], mode=0o700)
                else:
                    game.env[key] = value
            # The keys work from the studio logo on: no need to wait for the menu.
            game.start()
            game.focus()
            wait_for_frame_loop(game)
            game.key("m")
            game.key("n")
            game.focus()
            game.xdo("keydown", "--window", game.window, "KP_Subtract")
            game.wait_frames(20)
            game.xdo("keyup", "--window", game.window, "KP_Subtract")
            game.wait_frames(10)
            settings = prefs_values(game.read("Zelvan.prefs"))
            check(settings.get("Music") == "0" and settings.get("Sounds") == "0",
                  "%s: Zelvan.prefs after M and N: %r" % (name, settings))
            check(0 < int(settings.get("MusicVolume", "100")) < 100,
                  "%s: Zelvan.prefs after keypad -: %r" % (name, settings))
            # The system's request to quit (Escape does nothing during the intro).
            game.proc.terminate()
            code = game.wait_exit()
            check(code == 0, "%s: exit code %d%s" % (name, code, game.stderr_tail()))
            check_silent_start(game)
            with open(os.path.join(game.root, "stderr.txt"), "rb") as f:
                err = f.read().decode(errors="replace")
            check("Zelvan: no sound device (" in err, "%s: nothing on standard error" % name)
        finally:
            game.cleanup()


class SoundServer:
    """A PulseAudio server of its own with a null sink, on a socket in a temporary folder."""

    def __init__(self, root):
        self.root = root
        self.socket = os.path.join(root, "native")
        self.proc = None

    def start(self):
        env = dict(os.environ, HOME=self.root, XDG_RUNTIME_DIR=self.root)
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
             "--use-pid-file=no", "-L", "module-null-sink sink_name=speakers",
             "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + self.socket],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while subprocess.run(["pactl", "-s", "unix:" + self.socket, "info"],
                             capture_output=True).returncode != 0:
            check(self.proc.poll() is None and time.time() < deadline,
                  "the sound server did not start")
            time.sleep(0.05)

    def kill(self):
        self.proc.kill()
        self.proc.wait()
        if os.path.exists(self.socket):
            os.remove(self.socket)

    def loud_enough(self):
        """Records the sink for a second and a half; True when anything was heard."""
        r = subprocess.run(["timeout", "1.5", "parec", "-s", "unix:" + self.socket, "-d",
                            "speakers.monitor", "--format=s16le", "--raw"],
                           capture_output=True)
        samples = struct.unpack("<%dh" % (len(r.stdout) // 2), r.stdout[:len(r.stdout) // 2 * 2])
        return any(abs(v) > 64 for v in samples)

    def heard_within(self, seconds):
        """Whether anything is heard within that time (a track may open quietly)."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            if self.loud_enough():
                return True
        return False


def case_sound_server_restart(args, helper, xs):
    """The sound server ends mid-game and comes back: the game plays on silently without a
    stall, and its music is heard again from the new server."""
    if not all(shutil.which(p) for p in ("pulseaudio", "parec", "pactl")):
        print("  (no PulseAudio on this machine: the case is not run)")
        return
    game = Game(args, helper, xs, "soundserver")
    server = SoundServer(os.path.join(game.root, "pulse"))
    os.makedirs(server.root, mode=0o700)
    try:
        server.start()
        game.env.pop("SDL_AUDIODRIVER", None)
        game.env["PULSE_SERVER"] = "unix:" + server.socket
        # The menu music plays from the studio logo on, while the window has the focus.
        game.start()
        game.focus()
        wait_for_frame_loop(game)
        check(server.heard_within(6), "no music from the sound server")
        server.kill()
        # Two tries to open the device again fall in this time: the loop goes on meanwhile.
        before = game.ticks()
        time.sleep(7)
        check(game.ticks() >= before + 60, "the frame loop stalled without the sound server")
        check("Sound device:\t\tLOST" in game.log_lines(), "the lost device is not in the log")
        server.start()
        deadline = time.time() + 15
        while "Sound device:\t\tOK" not in game.log_lines():
            check(game.alive() and time.time() < deadline,
                  "the device was not opened again%s" % game.stderr_tail())
            time.sleep(0.1)
        check(server.heard_within(6), "no music after the sound server came back")
        game.key("Escape")
        check(game.wait_exit() == 0, "exit code not 0")
    finally:
        game.cleanup()
        if server.proc and server.proc.poll() is None:
            server.kill()


def case_logo_time(args, helper, xs):
    """The studio logo is on the screen 101 frames (two either way), from its first
    present during loading to the title's, with the software renderer and with OpenGL."""
    x, y = (1920 - WIDTH) // 2, (1080 - HEIGHT) // 2 + HEIGHT // 2
    for asked in ("", "opengl"):
        game = Game(args, helper, xs, "logo-time" + ("-" + asked if asked else ""))
        if asked:
            game.env["SDL_RENDER_DRIVER"] = asked
        try:
            before = xs.screen_row(x, y, WIDTH)
            game.start(find_window=False)
            logo = shown = None
            mark, quiet_since = None, time.time()
            while True:
                row = xs.screen_row(x, y, WIDTH)
                now = time.time()
                if logo is None and row != before:
                    logo, shown = row, now
                elif logo is not None and row != logo:
                    break
                check(game.alive(), "the game ended during the logo%s" % game.stderr_tail())
                if logo is None and game.output_mark() != mark:
                    mark, quiet_since = game.output_mark(), now
                check(logo is not None or now - quiet_since < STALL,
                      "no logo, and nothing new from the game for %d s" % STALL)
                check(logo is None or now - shown < 30, "the logo stayed 30 s")
                time.sleep(0.002)
            frames = (time.time() - shown) * 60
            # 101 frames, two either way, on a quiet machine; on a busy one the title's
            # first frame can reach the screen a few frames late (the old loop gave 110-131).
            check(99 <= frames <= 106, "the logo was on the screen %.1f frames" % frames)
            name, refused = renderer_of(game)
            check(name == (asked or "software"), "renderer %r" % name)
        finally:
            game.cleanup()
        if not refused:
            return  # no OpenGL on this machine to ask for by name


def case_stored_window_too_large(args, helper, xs):
    """A 3840 x 2160 window stored from another desktop opens at the largest size that fits
    this 1920 x 1080 one, and the stored choice is still there after the run."""
    game = Game(args, helper, xs, "large-window")
    try:
        game.prefs_written = helper.prefs(resolution=9)
        game.write("Zelvan.prefs", game.prefs_written)
        play_to_main_menu(game)
        geometry = dict(line.split("=") for line in
                        game.xdo("getwindowgeometry", "--shell", game.window).split())
        check((geometry["WIDTH"], geometry["HEIGHT"]) == ("1920", "1080"),
              "the window is %sx%s" % (geometry["WIDTH"], geometry["HEIGHT"]))
        game.key("Escape")
        check(game.wait_exit() == 0, "exit code not 0")
        assert_log_has(game.log_lines(), ["Resolution (fitted to the desktop):\t\t1920x1080"])
        prefs = game.read("Zelvan.prefs")
        check(prefs == game.prefs_written, "Zelvan.prefs changed: %r" % prefs)
    finally:
        game.cleanup()


def case_french_keyboard(args, helper, xs):
    """On a French keyboard the key labelled M, beside L, toggles the music; the key at the
    QWERTY M place gives a comma there and changes nothing."""
    if not shutil.which("setxkbmap"):
        raise CaseFailed("setxkbmap is not installed (x11-xkb-utils)")
    env = dict(os.environ, DISPLAY=xs.display)
    subprocess.run(["setxkbmap", "fr"], env=env, check=True, capture_output=True)
    game = Game(args, helper, xs, "azerty")
    try:
        play_to_main_menu(game)
        game.key("comma")
        check(game.read("Zelvan.prefs") == game.prefs_written,
              "the key at the QWERTY M place changed the settings")
        game.key("m")
        check(game.read("Zelvan.prefs") == helper.prefs(music=0),
              "M on the French keyboard left %r" % game.read("Zelvan.prefs"))
        game.key("n")
        check(game.read("Zelvan.prefs") == helper.prefs(music=0, sounds=0),
              "N on the French keyboard left %r" % game.read("Zelvan.prefs"))
        game.key("Escape")
        check(game.wait_exit() == 0, "exit code not 0")
    finally:
        game.cleanup()
        subprocess.run(["setxkbmap", "us"], env=env, capture_output=True)


CASES = {
    "win_level_1": case_win_level_1,
    "win_level_1_by_keys": case_win_level_1_by_keys,
    "controller_plays": case_controller_plays,
    "win_level_1_by_keys": case_win_level_1_by_keys,
    "controller_plays": case_controller_plays,
    "lose_level_4": case_lose_level_4,
    "screenshot": case_screenshot,
    "renderer": case_renderer,
    "first_frame": case_first_frame,
    "music_off": case_music_off,
    "missing_data": case_missing_data,
    "killed_after_win": case_killed_after_win,
    "save_fails": case_save_fails,
    "no_sound": case_no_sound,
    "fatal_box_on_memory_driver": case_fatal_box_on_memory_driver,
    "sound_server_restart": case_sound_server_restart,
    "logo_time": case_logo_time,
    "stored_window_too_large": case_stored_window_too_large,
    "french_keyboard": case_french_keyboard,
    "video_start_hangs": case_video_start_hangs,
    "borderless_reopen_under_wm": case_borderless_reopen_under_wm,
    "wayland_scaled": case_wayland_scaled,
}


def run_cases(names, run, prefix=""):
    """Runs each case by name, printing PASS or FAIL; the names of those that failed."""
    failed = []
    for name in names:
        start = time.time()
        try:
            run(name)
            print("PASS %s%s (%.1f s)" % (prefix, name, time.time() - start))
        except CaseFailed as e:
            failed.append(name)
            print("FAIL %s%s: %s" % (prefix, name, e))
        except Exception:
            failed.append(name)
            print("FAIL %s%s: error in the test itself" % (prefix, name))
            traceback.print_exc()
        sys.stdout.flush()
    return failed


def exit_status(failed):
    """The runner's exit status for the cases that failed, naming them."""
    if failed:
        print("failed: %s" % ", ".join(failed))
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--solve", required=True)
    parser.add_argument("--env-guard", help="preloaded into every game (tests/env_guard)")
    parser.add_argument("--case", action="append", choices=sorted(CASES))
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.solve = os.path.abspath(args.solve)
    if args.env_guard:
        args.env_guard = os.path.abspath(args.env_guard)

    xs = Xserver()
    reason = xs.start()
    if reason:
        print("SKIPPED: %s; the end-to-end tests need an X server" % reason)
        return SKIP
    failed = []
    try:
        if not os.path.exists(args.solve):
            print("FAIL all: %s is not built (needs the level catalogue and solver)" % args.solve)
            return 1
        helper = Helper(args.solve)
        failed = run_cases(args.case or list(CASES), lambda name: CASES[name](args, helper, xs))
    finally:
        xs.stop()
    return exit_status(failed)


if __name__ == "__main__":
    sys.exit(main())
