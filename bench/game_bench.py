#!/usr/bin/env python3
"""Measures the real program under Xvfb and prints the figures.

  start-up:  exec -> window mapped (polled every 10 ms), and exec -> first
             presented frame when the program reports it (below)
  memory:    peak resident set (VmHWM) after a few seconds in the main menu
  idle:      CPU per second of wall time with nothing moving: the main menu,
             the settings screen and a level just started; without the frame
             hook, which keeps the loop waking every frame to count it
  busy:      CPU per frame on level 76 with the pause menu open, uncapped
             (SDL_RENDER_VSYNC=0), software and accelerated renderer; with
             ZELVAN_BENCH_REDRAW=1 every frame is drawn in full, even when it is
             the picture already on screen (the program skips those otherwise)

Frame figures need the program's bench hook: with ZELVAN_BENCH_FRAMES=1 in the
environment the frame loop writes "zelvan-bench first-frame" to stderr after
its first present and "zelvan-bench frames N" after every 60th. Without the hook
those figures are reported as not available.

usage: game_bench.py --game BUILD/zelvan [--solve BUILD/tests/zelvan_solve] [--runs 5]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import run_e2e  # noqa: E402  (Xvfb start, click points)

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


class Run:
    def __init__(self, args, display, width, height, env_extra=None, save=None, frames=True):
        self.root = tempfile.mkdtemp(prefix="zelvan-bench-")
        self.dir = os.path.join(self.root, "game")
        os.makedirs(os.path.join(self.root, "home"))
        os.makedirs(self.dir)
        src = os.path.dirname(args.game)
        shutil.copy2(args.game, os.path.join(self.dir, "zelvan"))
        for archive in ("Zelvan.data", "Zelvan.languages"):
            if os.path.exists(os.path.join(src, archive)):
                shutil.copy2(os.path.join(src, archive), self.dir)
        resolution = {(1280, 720): 1, (1920, 1080): 4}[(width, height)]
        with open(os.path.join(self.dir, "Zelvan.prefs"), "wb") as f:
            f.write(args.helper.prefs(resolution=resolution))
        if save:
            with open(os.path.join(self.dir, "Zelvan.save"), "wb") as f:
                f.write(save)
        self.env = dict(os.environ, DISPLAY=display, HOME=os.path.join(self.root, "home"),
                        XDG_DATA_HOME=os.path.join(self.root, "home", "share"),
                        SDL_AUDIODRIVER="dummy", ZELVAN_BENCH_FRAMES="1")
        self.env.pop("SDL_VIDEODRIVER", None)
        if not frames:
            self.env.pop("ZELVAN_BENCH_FRAMES", None)
        self.env.update(env_extra or {})
        self.events = []
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen([os.path.join(self.dir, "zelvan")], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            if line.startswith("zelvan-bench"):
                self.events.append((time.monotonic(), line.split()[1:]))

    def first_frame(self):
        for t, words in self.events:
            if words and words[0] == "first-frame":
                return t - self.t0
        return None

    def frames(self):
        for t, words in reversed(self.events):
            if words and words[0] == "frames":
                return t, int(words[1])
        return None

    def wait_mapped(self, timeout=10):
        deadline = self.t0 + timeout
        while time.monotonic() < deadline:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zelvan 1"],
                                 env=self.env, capture_output=True, text=True).stdout.split()
            if out:
                return time.monotonic() - self.t0, out[0]
            time.sleep(0.01)
        return None, None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def fmt(values, unit, scale=1.0):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    return "%.*f %s (median of %d, min %.*f)" % (
        2 if scale == 1.0 else 1, statistics.median(values) * scale, unit, len(values),
        2 if scale == 1.0 else 1, min(values) * scale)


def startup_and_memory(args, display):
    for width, height in ((1280, 720), (1920, 1080)):
        mapped, first, rss = [], [], []
        for _ in range(args.runs):
            run = Run(args, display, width, height)
            try:
                t, _ = run.wait_mapped()
                mapped.append(t)
                time.sleep(args.settle)
                first.append(run.first_frame())
                if t is not None and run.proc.poll() is None:
                    rss.append(peak_rss_mb(run.proc.pid))
            finally:
                run.stop()
        print("%dx%d  exec -> window mapped: %s" % (width, height, fmt(mapped, "ms", 1000)))
        print("%dx%d  exec -> first frame:   %s" % (width, height, fmt(first, "ms", 1000)))
        print("%dx%d  peak resident memory:  %s" % (width, height, fmt(rss, "MB")))


def click_button(run, window, buttons, name):
    x, y = buttons[name]
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], env=run.env)
    time.sleep(0.1)
    subprocess.run(["xdotool", "click", "1"], env=run.env)
    time.sleep(0.3)


def idle_cpu(args, display):
    # Each place is reached by clicks from the main menu; the pointer then rests
    # on the last button clicked, so its highlight does not change either.
    places = (("main menu", ()), ("settings screen", ("main.2",)),
              ("level 1, nothing moving", ("main.1", "start.1")))
    for label, clicks in places:
        run = Run(args, display, 1920, 1080, frames=False)
        try:
            window = run.wait_mapped()[1]
            if window is None:
                print("idle, %-24s n/a (no game window)" % (label + ":"))
                continue
            time.sleep(8)  # past logo and title: the main menu
            for name in clicks:
                click_button(run, window, args.helper_buttons[(1920, 1080)], name)
            time.sleep(1.0)
            c0, t0 = cpu_seconds(run.proc.pid), time.monotonic()
            time.sleep(args.idle_seconds)
            c1, t1 = cpu_seconds(run.proc.pid), time.monotonic()
            print("idle, %-24s %.2f %% of one core over %.0f s"
                  % (label + ":", 100.0 * (c1 - c0) / (t1 - t0), t1 - t0))
        finally:
            run.stop()


def busy_frames(args, display):
    for driver in ("software", "opengl"):
        for width, height in ((1280, 720), (1920, 1080)):
            run = Run(args, display, width, height,
                      env_extra={"SDL_RENDER_DRIVER": driver, "SDL_RENDER_VSYNC": "0",
                                 "ZELVAN_BENCH_REDRAW": "1"},
                      save=b"76\r\n1\r\n1\r\n1\r\n")
            try:
                _, window = run.wait_mapped()
                if window is None:
                    print("busy frame %-8s %dx%d: n/a (no game window)" % (driver, width, height))
                    continue
                time.sleep(8)
                buttons = args.helper_buttons[(width, height)]
                click_button(run, window, buttons, "main.1")
                click_button(run, window, buttons, "start.1")  # slot 1 holds level 76
                time.sleep(0.5)
                subprocess.run(["xdotool", "windowfocus", "--sync", window], env=run.env)
                subprocess.run(["xdotool", "key", "--window", window, "Escape"], env=run.env)
                time.sleep(1.0)
                a = run.frames()
                c0 = cpu_seconds(run.proc.pid)
                time.sleep(5)
                b = run.frames()
                c1 = cpu_seconds(run.proc.pid)
                if a and b and b[1] > a[1]:
                    print("busy frame %-8s %dx%d: %.2f ms CPU per frame, %.0f frames/s"
                          % (driver, width, height, 1000.0 * (c1 - c0) / (b[1] - a[1]),
                             (b[1] - a[1]) / (b[0] - a[0])))
                else:
                    print("busy frame %-8s %dx%d: n/a (no frame counts from the program)"
                          % (driver, width, height))
            finally:
                run.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--solve", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=3.0)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.helper = run_e2e.Helper(os.path.abspath(args.solve))
    args.helper_buttons = {}
    for size in ((1280, 720), (1920, 1080)):
        out = subprocess.run([args.helper.path, "buttons", str(size[0]), str(size[1])],
                             check=True, capture_output=True, text=True).stdout
        args.helper_buttons[size] = {n: (int(x), int(y)) for n, x, y in
                                     (line.split() for line in out.splitlines())}
    xs = run_e2e.Xserver()
    reason = xs.start()
    if reason:
        print("no X server: %s" % reason)
        return 1
    try:
        print("machine: %d cores, %s" % (os.cpu_count(), cpu_model()))
        startup_and_memory(args, xs.display)
        idle_cpu(args, xs.display)
        busy_frames(args, xs.display)
    finally:
        xs.stop()
    return 0


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


if __name__ == "__main__":
    sys.exit(main())
