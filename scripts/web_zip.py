#!/usr/bin/env python3
"""Packs the web game into the zip a static host (or a game portal's upload) takes.

web_zip.py --out ZIP --web FOLDER --source REPO --libraries PREFIX

The page, the program and the archives sit at the zip's top, so index.html is its start;
the licences of the game, its assets and every library built in go in licences/.
"""
import argparse
import os
import subprocess
import zipfile

PAGE_FILES = ["index.html", "zelvan.js", "zelvan.wasm", "Zelvan.data", "Zelvan.languages"]
# A fixed date keeps the zip the same from one build to the next.
STAMP = (2026, 1, 1, 0, 0, 0)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--web", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--libraries", required=True)
    args = ap.parse_args()

    files = {name: read(os.path.join(args.web, name)) for name in PAGE_FILES}
    files["LICENSE.txt"] = read(os.path.join(args.source, "LICENSE"))
    files["ASSETS.md"] = read(os.path.join(args.source, "ASSETS.md"))
    files["licences/zelvan.txt"] = read(os.path.join(args.source, "packaging", "copyright"))
    collected = os.path.join(args.libraries, "licences")
    for name in sorted(os.listdir(collected)):
        files["licences/" + name] = read(os.path.join(collected, name))
    # The C and C++ runtimes linked in come from Debian's emscripten.
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "emscripten"],
                             capture_output=True, text=True).stdout.strip()
    header = "Linked from the Debian package emscripten %s.\n\n" % (version or "?")
    files["licences/emscripten.txt"] = header.encode() + read(
        "/usr/share/doc/emscripten/copyright")

    temp = args.out + ".part"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in sorted(files):
            info = zipfile.ZipInfo(name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, files[name])
    os.replace(temp, args.out)


if __name__ == "__main__":
    main()
