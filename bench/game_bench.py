#!/usr/bin/env python3
"""Measures the real program under Xvfb at each size beside its floor and its peers.

Subjects, each started fresh (own HOME) for every run:
  zelvan   the game, windowed at the size measured (1920x1080, 2560x1440 and
           3840x2160 by default, each on an X server of that size), audio on
           the dummy driver, music on (and off for the quiet idle figures)
  floor    bench/floor_window.c: a bare SDL window of the same size with the
           same renderer, one frame presented, then SDL_WaitEvent
  peers    GNOME Mahjongg and KMahjongg, when installed (the binaries are only
           run and timed; skipped when absent)

Figures, each the median of --runs runs, once as started and once pinned to
two cores (taskset -c 0,1):
  start-up:  exec -> window mapped (polled every 10 ms), and exec -> first
             presented frame where the program reports it (below)
  memory:    peak resident set (VmHWM) --settle seconds after the window maps
             and once the game is at rest: past the logo and the title, with
             the main menu up and the screens it composes at rest made
  idle:      CPU per second of wall time with nothing moving: the game's main
             menu, settings screen and level 2 just started (level 1 of a new
             slot is never at rest: a hand points at a tile), music on and off,
             each once the main thread is at rest (under 1 % of a core over a
             second; the time from exec to rest is a figure of its own), without
             the frame hook, which keeps the loop waking every frame to count
             it; the floor and the peers as they idle after start
  busy:      CPU per frame, uncapped (SDL_RENDER_VSYNC=0): the game on level 76
             with the pause menu open, ZELVAN_BENCH_REDRAW=1 so every frame is
             drawn in full even when it is the picture already on screen; the
             floor copying a screen-size picture and presenting it in every frame

  pacing:    on two cores beside two spinning processes pinned to the same
             cores: every frame-to-frame interval (ZELVAN_BENCH_INTERVALS) over
             30 s of level 1 played pick by pick, then its level-finished panel
             with the star burst; the share within 16.7 ms +- 1.5 ms, the count
             over 33 ms and the longest; beside it the floor's pacing loop (a
             small square moved and put on the screen 60 times a second, waited
             for as the game waits) under the same load

Frame figures need the bench hook: with ZELVAN_BENCH_FRAMES=1 in the
environment the game (and the floor) write "zelvan-bench first-frame" to stderr
after the first present and "zelvan-bench frames N" after every 60th. Without
it those figures are reported as not available.

usage: game_bench.py --game BUILD/zelvan --solve BUILD/tests/zelvan_solve
                     [--floor BUILD/bench/zelvan_floor_window] [--runs 5]
                     [--sizes 1920x1080,2560x1440,3840x2160]
                     [--figures startup,idle,busy,pacing]
                     [--markdown]   (also print the tables for bench/RESULTS.md)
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
WIDTH, HEIGHT = 1920, 1080  # the size being measured (set for each size by main)
# The game's resolution table index of each size measured (windowed).
RESOLUTION = {(1920, 1080): 4, (2560, 1440): 6, (3840, 2160): 9}
TWO_CORES = ["taskset", "-c", "0,1"]
PEERS = (("GNOME Mahjongg", "gnome-mahjongg"), ("KMahjongg", "kmahjongg"))


def cpu_seconds(pid):
    """CPU time of the process's threads, to the nanosecond where the kernel keeps
    schedstat (clock ticks are 10 ms: too coarse for an idle program)."""
    try:
        total = 0
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        return total / 1e9
    except (OSError, ValueError, IndexError):
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK


def main_thread_seconds(pid):
    with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
        return int(f.read().split()[0]) / 1e9


def wait_for_rest(run, longest=40.0, quiet=0.01):
    """Waits until the main thread has spent under `quiet` of a core over one
    second (the intro over, the screens made ahead composed); returns the
    seconds waited, None when the program never came to rest."""
    since = time.monotonic()
    try:
        c0 = main_thread_seconds(run.proc.pid)
        while time.monotonic() - since < longest and run.proc.poll() is None:
            time.sleep(1.0)
            c1 = main_thread_seconds(run.proc.pid)
            if c1 - c0 < quiet:
                return time.monotonic() - since
            c0 = c1
    except OSError:
        pass
    return None


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return None


class Run:
    """One start of one subject in a fresh home; reads the bench lines from stderr."""

    def __init__(self, display, command, window_name=None, cwd=None, env_extra=None,
                 frames=True, pinned=False):
        self.root = tempfile.mkdtemp(prefix="zelvan-bench-")
        home = os.path.join(self.root, "home")
        os.makedirs(home)
        self.window_name = window_name
        self.env = dict(os.environ, DISPLAY=display, HOME=home,
                        XDG_DATA_HOME=os.path.join(home, "share"),
                        XDG_CONFIG_HOME=os.path.join(home, "config"),
                        XDG_CACHE_HOME=os.path.join(home, "cache"),
                        SDL_AUDIODRIVER="dummy", ZELVAN_BENCH_FRAMES="1")
        self.env.pop("SDL_VIDEODRIVER", None)
        if not frames:
            self.env.pop("ZELVAN_BENCH_FRAMES", None)
        self.env.update(env_extra or {})
        self.events = []
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen((TWO_CORES if pinned else []) + command, env=self.env,
                                     cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                     text=True, errors="replace")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            if line.startswith("zelvan-bench"):
                words = line.split()[1:]
                # Frame counts carry the CPU time at their arrival, so CPU per
                # frame is taken over whole counted frames.
                try:
                    cpu = cpu_seconds(self.proc.pid) if words[:1] == ["frames"] else None
                except OSError:
                    cpu = None
                self.events.append((time.monotonic(), words, cpu))

    def first_frame(self):
        for t, words, _ in self.events:
            if words and words[0] == "first-frame":
                return t - self.t0
        return None

    def frame_counts(self, since):
        """(frames, CPU seconds) of each frame count that came after since."""
        return [(int(words[1]), cpu) for t, words, cpu in list(self.events)
                if t >= since and words[:1] == ["frames"] and cpu is not None]

    def wait_mapped(self, timeout=20):
        # By name where the subject names its window, else by process (peers).
        how = (["--name", self.window_name] if self.window_name
               else ["--pid", str(self.proc.pid)])
        deadline = self.t0 + timeout
        while time.monotonic() < deadline and self.proc.poll() is None:
            out = subprocess.run(["xdotool", "search", "--onlyvisible"] + how,
                                 env=self.env, capture_output=True, text=True).stdout.split()
            if out:
                return time.monotonic() - self.t0, out[0]
            time.sleep(0.01)
        return None, None

    def cpu_over(self, seconds):
        c0, t0 = cpu_seconds(self.proc.pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu_seconds(self.proc.pid), time.monotonic()
        return 100.0 * (c1 - c0) / (t1 - t0)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)


class Subjects:
    def __init__(self, args, display):
        self.args = args
        self.display = display

    def zelvan(self, pinned, env_extra=None, save=None, frames=True, music=1):
        args = self.args
        # The game reads its archives and files next to the program: a fresh copy each run.
        root = tempfile.mkdtemp(prefix="zelvan-bench-game-")
        src = os.path.dirname(args.game)
        shutil.copy2(args.game, os.path.join(root, "zelvan"))
        for archive in ("Zelvan.data", "Zelvan.languages"):
            if os.path.exists(os.path.join(src, archive)):
                shutil.copy2(os.path.join(src, archive), root)
        with open(os.path.join(root, "Zelvan.prefs"), "wb") as f:
            f.write(args.helper.prefs(resolution=RESOLUTION[(WIDTH, HEIGHT)], music=music))
        if save:
            with open(os.path.join(root, "Zelvan.save"), "wb") as f:
                f.write(save)
        run = Run(self.display, [os.path.join(root, "zelvan")], "^Zelvan 1", cwd=root,
                  env_extra=env_extra, frames=frames, pinned=pinned)
        stop = run.stop

        def stop_and_clean():
            stop()
            shutil.rmtree(root, ignore_errors=True)
        run.stop = stop_and_clean
        return run

    def floor(self, pinned, redraw=False, env_extra=None, pace=False):
        command = [self.args.floor, str(WIDTH), str(HEIGHT)] + (["redraw"] if redraw else []) \
            + (["pace"] if pace else [])
        return Run(self.display, command, "^Zelvan floor$", env_extra=env_extra, pinned=pinned)

    def peer(self, binary, pinned):
        return Run(self.display, [binary], None, pinned=pinned)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def measure(label, runs, one):
    """Median of runs calls of one(), which returns a number or None."""
    values = [one() for _ in range(runs)]
    m = median(values)
    shown = [("%.3g" % v) if v is not None else "-" for v in values]
    print("  %-44s %s   [%s]" % (label, "n/a" if m is None else "%.4g" % m, " ".join(shown)),
          flush=True)
    return m


def click_button(run, window, name, buttons):
    x, y = buttons[name]
    subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)], env=run.env)
    time.sleep(0.1)
    subprocess.run(["xdotool", "click", "1"], env=run.env)
    time.sleep(0.3)


def start_figures(start, settle):
    """exec -> mapped, exec -> first frame and peak memory of one start."""
    run = start()
    try:
        mapped, _ = run.wait_mapped()
        time.sleep(settle)
        # Larger screens take longer over the intro and the screens made ahead:
        # the peak is read once the program is at rest (the frame lines keep
        # the game's loop waking 60 times a second, hence the high mark).
        wait_for_rest(run, quiet=0.2)
        rss = peak_rss_mb(run.proc.pid) if mapped is not None and run.proc.poll() is None else None
        return mapped, run.first_frame(), rss
    finally:
        run.stop()


def startup_memory(label, runs, start, settle):
    got = [start_figures(start, settle) for _ in range(runs)]
    out = {}
    for i, name in enumerate(("mapped", "first", "rss")):
        values = [g[i] for g in got]
        out[name] = median(values)
        shown = " ".join(("%.3g" % v) if v is not None else "-" for v in values)
        print("  %-44s %s   [%s]" % ("%s %s" % (label, name),
                                     "n/a" if out[name] is None else "%.4g" % out[name], shown),
              flush=True)
    return out


# Slot 1 at level 2: level 1 of a new slot points at a tile with a bobbing hand
# until the first pick, so it is never at rest.
LEVEL_2 = b"2\r\n1\r\n1\r\n1\r\n"


def zelvan_idle(subjects, pinned, clicks, music=1, rest=None):
    run = subjects.zelvan(pinned, frames=False, music=music, save=LEVEL_2)
    try:
        mapped, window = run.wait_mapped()
        if window is None:
            return None
        # Past logo and title (at least 8 s) to the main menu, and its screens made ahead:
        # idle is measured at rest, however long the intro takes at this size.
        time.sleep(8)
        # The menu's drifting fruit cost well under 1 % of a core on the main thread at
        # 1920x1080: rest is a thousandth of a core or less (one wake-up a second).
        waited = wait_for_rest(run, quiet=0.001)
        if rest is not None and waited is not None:
            rest.append(time.monotonic() - run.t0)
        # The pointer then rests on the last button clicked, so its highlight stays.
        for name in clicks:
            click_button(run, window, name, subjects.args.buttons)
        if clicks:
            wait_for_rest(run, longest=10.0)
        return run.cpu_over(subjects.args.idle_seconds)
    finally:
        run.stop()


def plain_idle(start, seconds, settle):
    run = start()
    try:
        if run.wait_mapped()[1] is None:
            return None
        time.sleep(settle)
        return run.cpu_over(seconds)
    finally:
        run.stop()


def per_frame(run, seconds=5, longest=60):
    """CPU milliseconds per frame between the first and the last frame count
    (every 60th frame) of at least `seconds`, waiting for two counts at most `longest`."""
    since = time.monotonic()
    while time.monotonic() - since < longest and run.proc.poll() is None:
        time.sleep(0.5)
        counts = run.frame_counts(since)
        if len(counts) >= 2 and time.monotonic() - since >= seconds:
            (f0, c0), (f1, c1) = counts[0], counts[-1]
            return 1000.0 * (c1 - c0) / (f1 - f0)
    return None


def zelvan_busy(subjects, pinned, driver):
    run = subjects.zelvan(pinned, env_extra={"SDL_RENDER_DRIVER": driver, "SDL_RENDER_VSYNC": "0",
                                             "ZELVAN_BENCH_REDRAW": "1"},
                          save=b"76\r\n1\r\n1\r\n1\r\n")
    try:
        window = run.wait_mapped()[1]
        if window is None:
            return None
        time.sleep(8)
        wait_for_rest(run, quiet=0.2)
        click_button(run, window, "main.1", subjects.args.buttons)
        click_button(run, window, "start.1", subjects.args.buttons)  # slot 1 holds level 76
        time.sleep(0.5)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=run.env)
        subprocess.run(["xdotool", "key", "--window", window, "Escape"], env=run.env)
        time.sleep(1.0)
        return per_frame(run)
    finally:
        run.stop()


def busy_processes(count):
    """Spinning processes on cores 0 and 1, beside a pinned subject."""
    return [subprocess.Popen(TWO_CORES + ["sh", "-c", "while :; do :; done"])
            for _ in range(count)]


def zelvan_pacing(subjects, seconds=30.0, pick_every=0.25):
    """Frame-to-frame intervals on two cores beside two busy processes: level 1
    played pick by pick (a tile in flight), then its level-finished panel with
    the star burst, for `seconds` from the first pick. Returns (share of
    intervals within 16.7 ms +- 1.5 ms in %, intervals over 33 ms, longest ms)."""
    args = subjects.args
    run = subjects.zelvan(True, env_extra={"ZELVAN_BENCH_INTERVALS": "1"})
    spinners = []
    try:
        window = run.wait_mapped()[1]
        if window is None:
            return None
        # Past the intro (at least 8 s; the frame lines keep the loop at 60 a second).
        time.sleep(8)
        wait_for_rest(run, quiet=0.2)
        click_button(run, window, "main.1", args.buttons)
        click_button(run, window, "start.1", args.buttons)
        time.sleep(1.0)
        spinners = busy_processes(2)
        time.sleep(0.5)
        since = time.monotonic()
        for x, y in args.picks:
            subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y)],
                           env=run.env)
            subprocess.run(["xdotool", "click", "1"], env=run.env)
            time.sleep(pick_every)
        time.sleep(max(0.0, seconds - (time.monotonic() - since)))
        return pacing_figures(run, since, time.monotonic())
    finally:
        for p in spinners:
            p.kill()
            p.wait()
        run.stop()


def pacing_figures(run, since, until):
    """(share within 16.7 ms +- 1.5 ms in %, count over 33 ms, longest ms) of the
    interval lines that came between since and until."""
    intervals = [int(words[1]) / 1000.0 for t, words, _ in list(run.events)
                 if since <= t <= until and words[:1] == ["interval"]]
    if not intervals:
        return None
    within = sum(1 for v in intervals if abs(v - 1000.0 / 60) <= 1.5)
    return (100.0 * within / len(intervals), sum(1 for v in intervals if v > 33.0),
            max(intervals))


def floor_pacing(subjects, seconds=30.0):
    """The same figures for the floor's pacing loop (a small square moved and put on
    the screen 60 times a second, waited for as the game waits), under the same load:
    what the machine and its scheduler allow any such loop."""
    run = subjects.floor(True, pace=True, env_extra={"ZELVAN_BENCH_INTERVALS": "1"})
    spinners = []
    try:
        if run.wait_mapped()[1] is None:
            return None
        time.sleep(1.0)
        spinners = busy_processes(2)
        time.sleep(0.5)
        since = time.monotonic()
        time.sleep(seconds)
        return pacing_figures(run, since, time.monotonic())
    finally:
        for p in spinners:
            p.kill()
            p.wait()
        run.stop()


def floor_busy(subjects, pinned, driver):
    run = subjects.floor(pinned, redraw=True,
                         env_extra={"SDL_RENDER_DRIVER": driver, "SDL_RENDER_VSYNC": "0"})
    try:
        if run.wait_mapped()[1] is None:
            return None
        time.sleep(1.0)
        return per_frame(run)
    finally:
        run.stop()


# Figure rows of the table: key, label, unit, target, how Zelvan is set against
# the floor ("over": difference, "times": ratio).
ROWS = (
    ("mapped", "exec → window mapped", "s", "—", "over"),
    ("first", "exec → first presented frame", "s", "≤ floor + 0.02 s", "over"),
    ("rest", "exec → at rest in the main menu (intro over, screens made ahead)", "s", "—",
     "none"),
    ("rss", "peak resident memory, main menu at rest", "MB", "≤ floor + 30 MB", "over"),
    ("idle.menu", "idle at rest, main menu, music on", "%", "≤ 0.3 % of a core", "times"),
    ("idle.settings", "idle at rest, settings screen, music on", "%", "≤ 0.3 % of a core",
     "times"),
    ("idle.level", "idle at rest, level 2 at rest, music on", "%", "≤ 0.3 % of a core",
     "times"),
    ("idle.menu.quiet", "idle at rest, main menu, music off", "%", "≤ 0.05 % of a core",
     "times"),
    ("idle.settings.quiet", "idle at rest, settings screen, music off", "%",
     "≤ 0.05 % of a core", "times"),
    ("idle.level.quiet", "idle at rest, level 2 at rest, music off", "%",
     "≤ 0.05 % of a core", "times"),
    ("busy.software", "CPU per busy frame (level 76, pause menu), software renderer", "ms",
     "≤ 4 ms at 3840×2160", "times"),
    ("busy.opengl", "CPU per busy frame, OpenGL (llvmpipe, asked for by name)", "ms", "—",
     "times"),
    ("pacing.within", "frame pacing, tile in flight and star burst, 2 cores + 2 busy "
     "processes, 30 s: intervals within 16.7 ± 1.5 ms", "pct", "≥ 99 %", "none"),
    ("pacing.over", "the same: intervals over 33 ms", "n", "0", "none"),
    ("pacing.longest", "the same: longest interval", "ms", "—", "none"),
)
# The floor's and the peers' figure compared with each row.
FLOOR_KEY = {k: "idle" for k in ("idle.menu", "idle.settings", "idle.level", "idle.menu.quiet",
                                 "idle.settings.quiet", "idle.level.quiet")}


def show(value, unit):
    if value is None:
        return "n/a"
    if unit == "s":
        return "%.2f s" % value
    if unit == "MB":
        return "%.0f MB" % value
    if unit == "%":
        return "%.3f %%" % value
    if unit == "pct":
        return "%.1f %%" % value
    if unit == "n":
        return "%d" % value
    return "%.2f ms" % value


def against(value, other, unit, how, name):
    if value is None or other is None or how == "none":
        return None
    if how == "over":
        return "%+.2f s %s" % (value - other, name) if unit == "s" else \
            "%+.0f MB %s" % (value - other, name)
    if other <= 0:
        return None
    return "×%.1f %s" % (value / other, name)


def markdown(results, peers):
    lines = ["| Figure | Target | Floor (15 / 2 cores) | Peers (15 / 2 cores) | "
             "Zelvan on 15 cores | Zelvan on 2 cores |",
             "| --- | --- | --- | --- | --- | --- |"]
    for key, label, unit, target, how in ROWS:
        fkey = FLOOR_KEY.get(key, key)
        floor = [results[c]["floor"].get(fkey) for c in ("all", "two")]
        peer_cells = []
        for name, _ in peers:
            got = [results[c].get(name, {}).get(fkey) for c in ("all", "two")]
            peer_cells.append("%s %s / %s" % (name, show(got[0], unit), show(got[1], unit)))
        cells = []
        for i, c in enumerate(("all", "two")):
            z = results[c]["zelvan"].get(key)
            notes = [against(z, floor[i], unit, how, "floor")]
            for name, _ in peers:
                notes.append(against(z, results[c].get(name, {}).get(fkey), unit, "times", name))
            notes = [n for n in notes if n]
            cells.append(show(z, unit) + (" (%s)" % ", ".join(notes) if notes else ""))
        lines.append("| %s | %s | %s / %s | %s | %s | %s |" % (
            label, target, show(floor[0], unit), show(floor[1], unit),
            "; ".join(peer_cells) if peer_cells else "not installed", cells[0], cells[1]))
    return "\n".join(lines)


def bench(subjects, pinned, peers):
    args = subjects.args
    out = {"zelvan": {}, "floor": {}}
    for name, _ in peers:
        out[name] = {}
    groups = args.figures.split(",")
    print("%s:" % ("pinned to cores 0,1" if pinned else "all %d cores" % os.cpu_count()),
          flush=True)
    if "startup" in groups:
        startup_group(subjects, pinned, peers, out)
    if "idle" in groups:
        idle_group(subjects, pinned, peers, out)
    if "busy" in groups:
        busy_group(subjects, pinned, out)
    if "pacing" in groups and pinned:
        got = [zelvan_pacing(subjects) for _ in range(args.runs)]
        got = [g for g in got if g]
        print("  %-44s %s" % ("zelvan pacing (within %, over 33 ms, longest ms)", got),
              flush=True)
        if got:
            for i, key in enumerate(("pacing.within", "pacing.over", "pacing.longest")):
                out["zelvan"][key] = median([g[i] for g in got])
        got = [floor_pacing(subjects) for _ in range(args.runs)]
        got = [g for g in got if g]
        print("  %-44s %s" % ("floor pacing (within %, over 33 ms, longest ms)", got),
              flush=True)
        if got:
            for i, key in enumerate(("pacing.within", "pacing.over", "pacing.longest")):
                out["floor"][key] = median([g[i] for g in got])
    return out


def startup_group(subjects, pinned, peers, out):
    args = subjects.args
    runs = args.runs
    out["zelvan"].update(startup_memory("zelvan", runs, lambda: subjects.zelvan(pinned),
                                        args.settle))
    out["floor"].update(startup_memory("floor", runs, lambda: subjects.floor(pinned),
                                       args.settle))
    for name, binary in peers:
        out[name].update(startup_memory(name, runs, lambda b=binary: subjects.peer(b, pinned),
                                        args.settle))


def idle_group(subjects, pinned, peers, out):
    args = subjects.args
    runs = args.runs
    places = (("idle.menu", ()), ("idle.settings", ("main.2",)),
              ("idle.level", ("main.1", "start.1")))
    rest = []
    for music in (1, 0):
        for key, clicks in places:
            key = key + ("" if music else ".quiet")
            out["zelvan"][key] = measure(
                "zelvan " + key, runs,
                lambda c=clicks, m=music: zelvan_idle(subjects, pinned, c, m, rest))
    out["zelvan"]["rest"] = median(rest)
    print("  %-44s %s" % ("zelvan exec -> at rest (median)", show(median(rest), "s")))
    out["floor"]["idle"] = measure("floor idle", runs, lambda: plain_idle(
        lambda: subjects.floor(pinned), args.idle_seconds, 1.0))
    for name, binary in peers:
        out[name]["idle"] = measure(name + " idle", runs, lambda b=binary: plain_idle(
            lambda: subjects.peer(b, pinned), args.idle_seconds, 8.0))


def busy_group(subjects, pinned, out):
    runs = subjects.args.runs
    for driver in subjects.args.drivers.split(","):
        out["zelvan"]["busy." + driver] = measure(
            "zelvan busy " + driver, runs, lambda d=driver: zelvan_busy(subjects, pinned, d))
        out["floor"]["busy." + driver] = measure(
            "floor busy " + driver, runs, lambda d=driver: floor_busy(subjects, pinned, d))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--solve", required=True)
    parser.add_argument("--floor", help="floor_window (default: beside the game in bench/)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=float, default=10.0)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--markdown", action="store_true")
    parser.add_argument("--figures", default="startup,idle,busy,pacing",
                        help="which groups to measure (comma-separated)")
    parser.add_argument("--drivers", default="software,opengl",
                        help="renderers of the busy-frame figures")
    parser.add_argument("--sizes", default="1920x1080,2560x1440,3840x2160",
                        help="screen (and window) sizes, each on an X server of its own")
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    args.floor = os.path.abspath(args.floor or os.path.join(
        os.path.dirname(args.game), "bench", "zelvan_floor_window"))
    if not os.path.exists(args.floor):
        print("no floor program at %s" % args.floor)
        return 1
    peers = [(name, shutil.which(binary)) for name, binary in PEERS]
    for name, path in peers:
        print("peer %s: %s" % (name, path or "not installed, skipped"))
    peers = [(name, path) for name, path in peers if path]
    print("machine: %d cores, %s" % (os.cpu_count(), cpu_model()), flush=True)
    tables = []
    for size in args.sizes.split(","):
        global WIDTH, HEIGHT
        WIDTH, HEIGHT = (int(v) for v in size.split("x"))
        if (WIDTH, HEIGHT) not in RESOLUTION:
            print("no window size %s in the game's table" % size)
            return 1
        args.helper = run_e2e.Helper(os.path.abspath(args.solve), WIDTH, HEIGHT)
        args.buttons = args.helper.buttons
        args.picks = args.helper.picks("win", 1)
        xs = run_e2e.Xserver(WIDTH, HEIGHT)
        reason = xs.start()
        if reason:
            print("no X server: %s" % reason)
            return 1
        try:
            print("%d×%d:" % (WIDTH, HEIGHT), flush=True)
            subjects = Subjects(args, xs.display)
            results = {"all": bench(subjects, False, peers),
                       "two": bench(subjects, True, peers)}
        finally:
            xs.stop()
        tables.append("### %d×%d\n\n%s" % (WIDTH, HEIGHT, markdown(results, peers)))
    if args.markdown:
        print()
        print("\n\n".join(tables))
    return 0


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown"


if __name__ == "__main__":
    sys.exit(main())
