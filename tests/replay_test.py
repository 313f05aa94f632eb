#!/usr/bin/env python3
"""Replays of recorded sessions through the real program, headless (dummy video driver).

zelvan_solve writes the sessions by playing the game's own frame function: menus, the
settings, a won level, the pause menu, a lost level and the quit (--session), or a win of
every level (--all-levels). The program plays each back with --replay and must end with
the recorded progress file and the recorded frame hashes; a replay recorded again must
replay the same; a changed, damaged or cut file must be refused or found out, and the
player's own files stay untouched.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

FAILURES = []


def check(ok, what):
    if not ok:
        FAILURES.append(what)
        print("FAIL:", what)


def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
    return h


def resummed(body):
    return body + struct.pack("<Q", fnv1a(body))


class Runner:
    def __init__(self, args, work):
        self.game = args.game
        self.work = work
        self.home = os.path.join(work, "home")
        self.tmp = os.path.join(work, "tmp")
        os.makedirs(self.home)
        os.makedirs(self.tmp)
        self.env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                        HOME=self.home, XDG_DATA_HOME=os.path.join(self.home, "data"),
                        TMPDIR=self.tmp, ASAN_OPTIONS="detect_leaks=0")

    def run(self, *options, timeout=600):
        p = subprocess.run([self.game, *options], env=self.env, capture_output=True,
                           timeout=timeout)
        return p.returncode, p.stderr.decode("utf-8", "replace")

    def path(self, name):
        return os.path.join(self.work, name)


def write_session(args, runner, kind, name):
    out = runner.path(name)
    p = subprocess.run([args.solve, kind, out, os.path.dirname(args.game)],
                       env=runner.env, capture_output=True, timeout=600)
    check(p.returncode == 0, "%s could not be written: %s" % (kind, p.stderr.decode()))
    return out


def replays(runner, path, *more):
    code, err = runner.run("--replay", path, *more)
    check(code == 0 and "the replay went as recorded" in err,
          "replay of %s: exit %d, %s" % (os.path.basename(path), code, err.strip()))
    return err


def refused(runner, data, name, code_wanted, text):
    path = runner.path(name)
    with open(path, "wb") as f:
        f.write(data)
    code, err = runner.run("--replay", path)
    check(code == code_wanted and text in err,
          "%s: exit %d (want %d), %r (want %r)" % (name, code, code_wanted, err.strip(), text))


def session_cases(args, runner):
    made = write_session(args, runner, "session", "session.zrp")
    # The player's own progress, which no replay may touch.
    save_dir = os.path.join(runner.home, "data", "Orvenhall", "Zelvan")
    os.makedirs(save_dir)
    own = b"9\r\n9\r\n9\r\n9\r\n"
    with open(os.path.join(save_dir, "Zelvan.save"), "wb") as f:
        f.write(own)

    again = runner.path("again.zrp")
    replays(runner, made, "--record", again)
    err = replays(runner, again)
    check(" 0 marks" not in err, "the session recorded again has no marks: " + err.strip())
    with open(made, "rb") as f:
        good = f.read()
    with open(again, "rb") as f:
        recorded = f.read()
    check(recorded[:10] == good[:10], "the session recorded again starts otherwise")

    with open(os.path.join(save_dir, "Zelvan.save"), "rb") as f:
        check(f.read() == own, "a replay changed the player's progress")
    check(not os.listdir(runner.tmp), "a replay left files behind: %s" % os.listdir(runner.tmp))

    body = good[:-8]
    # The progress file it ends with, changed: slot 1 at level 3 instead of 2.
    end = body.rfind(b"2\r\n1\r\n1\r\n1\r\n")
    check(end > 0, "the session does not end at level 2 of slot 1")
    refused(runner, resummed(body[:end] + b"3" + body[end + 1:]), "other-progress.zrp", 1,
            "the progress file came out otherwise")
    # The last mark's hash changed: it stands just before the progress file's length.
    last_hash = len(body) - 2 - len(b"2\r\n1\r\n1\r\n1\r\n") - 8
    changed = body[:last_hash] + bytes([body[last_hash] ^ 1]) + body[last_hash + 1:]
    refused(runner, resummed(changed), "other-hash.zrp", 1, "differs from the recorded one")
    refused(runner, good[:len(good) // 2], "cut.zrp", 2, "it is damaged or cut short")
    refused(runner, b"ZELVANRP\x07\x00" + good[10:], "version.zrp", 2,
            "it is a replay of another version")
    refused(runner, b"", "empty.zrp", 2, "it is not a Zelvan replay")
    code, err = runner.run("--replay")
    check(code == 2 and "--replay needs a file name" in err, "--replay alone: %d %s" % (code, err))


def all_levels_case(args, runner):
    made = write_session(args, runner, "all-levels", "all.zrp")
    err = replays(runner, made)
    check(" 0 marks" not in err, "the all-levels session has no marks: " + err.strip())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--solve", required=True)
    ap.add_argument("--all-levels", action="store_true")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="zelvan-replay-test-")
    try:
        runner = Runner(args, work)
        if args.all_levels:
            all_levels_case(args, runner)
        else:
            session_cases(args, runner)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if FAILURES:
        print("%d failure(s)" % len(FAILURES))
        return 1
    print("replays as recorded")
    return 0


if __name__ == "__main__":
    sys.exit(main())
