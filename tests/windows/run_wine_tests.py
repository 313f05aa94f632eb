#!/usr/bin/env python3
"""Runs the unit tests built for Windows (zelvan_tests.exe) under Wine, in shards side by
side, each with the dummy video and audio drivers. The Wine prefix is kept in the build
folder, so only the first run pays for setting it up.

usage: run_wine_tests.py --build BUILD/windows [--jobs N] [-- GTEST_ARGS...]
"""
import argparse
import os
import shutil
import subprocess
import sys
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("gtest", nargs="*")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    exe = os.path.join(build, "zelvan_tests.exe")
    if not os.path.exists(exe):
        print("run_wine_tests: %s is not built" % exe)
        return 1
    if not shutil.which("wine"):
        print("SKIPPED: Wine is not installed (sh scripts/setup.sh windows)")
        return 77
    env = dict(os.environ)
    env.update({"WINEPREFIX": os.path.join(build, "wine-prefix"), "WINEARCH": "win64",
                "WINEDLLOVERRIDES": "mscoree,mshtml=", "WINEDEBUG": "-all",
                "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
    env.pop("DISPLAY", None)
    start = time.time()
    if not os.path.isdir(os.path.join(env["WINEPREFIX"], "drive_c")):
        subprocess.run(["wine", "wineboot", "-i"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Reported as Windows 10, the oldest version the zip is for.
        subprocess.run(["wine", "winecfg", "-v", "win10"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env)
    shards = max(1, min(args.jobs, 8))
    procs = []
    for index in range(shards):
        shard_env = dict(env, GTEST_TOTAL_SHARDS=str(shards), GTEST_SHARD_INDEX=str(index))
        out = open(os.path.join(build, "wine-tests-%d.txt" % index), "wb")
        procs.append((subprocess.Popen(["wine", exe, "--gtest_brief=1"] + args.gtest, cwd=build,
                                       env=shard_env, stdout=out, stderr=subprocess.STDOUT),
                      out, index))
    failed = False
    for proc, out, index in procs:
        code = proc.wait()
        out.close()
        with open(out.name, "rb") as f:
            text = f.read().decode(errors="replace")
        summary = [l for l in text.splitlines() if l.startswith(("[  PASSED", "[  FAILED",
                                                                 "[  SKIPPED", "[==========]"))]
        if code != 0:
            failed = True
            print(text)
        else:
            print("shard %d: %s" % (index, "; ".join(summary)))
    subprocess.run(["wineserver", "-k"], env=env)
    print("Windows unit tests under Wine: %s in %.0f s" % ("FAILED" if failed else "passed",
                                                          time.time() - start))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
