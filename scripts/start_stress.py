#!/usr/bin/env python3
"""Starts the game many times side by side on one X server (Xvfb) while busy
processes load the machine, and reports every start that ended by a signal or did
not finish. A start counts as done at its last stage line ("zelvan-bench stage
ShowWindowWithCursor" on standard error: the window is up and the frame loop is
next); it is then ended with SIGTERM, which the game takes as a close request, so it
must leave with status 0. (Only one of the windows has the focus, so the others'
loops idle and count no frames.)

Long (minutes): run by hand, not by CTest.

usage: start_stress.py --game BUILD/zelvan [--starts 400] [--parallel 12] [--busy 2]
                       [--hang-seconds 120] [--env-guard GUARD.so]
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    r, w = os.pipe()
    # -noreset: a server that resets when its last client leaves drops the
    # connections made meanwhile.
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(w,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    data = b""
    while not data.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            break
        data += chunk
    os.close(r)
    if not data.strip():
        sys.exit("Xvfb did not start")
    return proc, ":" + data.decode().strip()


class Start:
    def __init__(self, number, args, display, root):
        self.number = number
        self.home = os.path.join(root, "start-%d" % number)
        os.makedirs(self.home)
        self.err_path = os.path.join(self.home, "stderr.txt")
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        env.update({"DISPLAY": display, "HOME": self.home,
                    "XDG_DATA_HOME": os.path.join(self.home, "share"),
                    "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
                    "SDL_AUDIODRIVER": "dummy", "ZELVAN_BENCH_FRAMES": "1",
                    "ASAN_OPTIONS": "detect_leaks=0:verify_asan_link_order=0"})
        if args.env_guard:
            env["LD_PRELOAD"] = args.env_guard
        self.began = time.time()
        self.ready_after = None
        self.stopped = False
        with open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen([args.game], env=env, cwd=self.home,
                                         stdout=subprocess.DEVNULL, stderr=err)

    def stderr(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def step(self, hang_seconds):
        """None while running; otherwise the outcome: "ok", or what went wrong."""
        code = self.proc.poll()
        if code is not None:
            if code < 0:
                return "signal %s" % signal.Signals(-code).name
            if code != 0 or not self.stopped:
                return "exit %d during start-up" % code if not self.stopped else \
                    "exit %d after SIGTERM" % code
            return "ok"
        if not self.stopped and "zelvan-bench stage ShowWindowWithCursor" in self.stderr():
            self.ready_after = time.time() - self.began
            self.proc.send_signal(signal.SIGTERM)
            self.stopped = True
        elif time.time() - self.began > hang_seconds:
            stack = subprocess.run(["gdb", "-p", str(self.proc.pid), "-batch", "-ex",
                                    "thread apply all bt 12"], capture_output=True,
                                   text=True).stdout if shutil.which("gdb") else ""
            self.proc.kill()
            self.proc.wait()
            return "hang (%s after %d s)%s" % ("start-up unfinished" if not self.stopped else
                                             "no exit after SIGTERM", hang_seconds,
                                             "\n" + stack[-3000:] if stack else "")
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--starts", type=int, default=400)
    parser.add_argument("--parallel", type=int, default=12)
    parser.add_argument("--busy", type=int, default=2)
    parser.add_argument("--hang-seconds", type=int, default=120)
    parser.add_argument("--env-guard")
    args = parser.parse_args()
    args.game = os.path.abspath(args.game)
    if args.env_guard:
        args.env_guard = os.path.abspath(args.env_guard)

    xvfb, display = start_xvfb()
    busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(args.busy)]
    root = tempfile.mkdtemp(prefix="zelvan-stress-")
    running, outcomes, ready = [], {}, []
    begun = 0
    began = time.time()
    try:
        while begun < args.starts or running:
            while begun < args.starts and len(running) < args.parallel:
                running.append(Start(begun + 1, args, display, root))
                begun += 1
            for s in list(running):
                outcome = s.step(args.hang_seconds)
                if outcome is None:
                    continue
                running.remove(s)
                if s.ready_after is not None:
                    ready.append(s.ready_after)
                if outcome != "ok":
                    print("start %d: %s\n  stderr: %s" % (s.number, outcome, s.stderr()[-600:]))
                outcomes[outcome.split("\n")[0]] = outcomes.get(outcome.split("\n")[0], 0) + 1
                shutil.rmtree(s.home, ignore_errors=True)
            time.sleep(0.02)
    finally:
        for s in running:
            s.proc.kill()
        for b in busy:
            b.kill()
            b.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)
    print("%d starts, %d at a time, %d busy processes, %.0f s" %
          (args.starts, args.parallel, args.busy, time.time() - began))
    for outcome, count in sorted(outcomes.items()):
        print("  %4d %s" % (count, outcome))
    if ready:
        print("  start-up: min %.1f s, median %.1f s, max %.1f s" %
              (min(ready), statistics.median(ready), max(ready)))
    return 0 if set(outcomes) <= {"ok"} else 1


if __name__ == "__main__":
    sys.exit(main())
