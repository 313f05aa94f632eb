#!/usr/bin/env python3
"""The two install components are the two Debian packages, file for file.

`cmake --install --component game` and `--component data` (what CPack packs as zelvan
and zelvan-data, and what debian/rules installs into each package) put exactly these
files under the prefix, and no file in both. Built with ZELVAN_INSTALL_DOCS off (as
debian/rules does), neither has the copyright file or the changelog.
usage: install_components_test.py BUILD_DIR APP_ID
"""
import os
import re
import subprocess
import sys
import tempfile

build, app_id = sys.argv[1:3]
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
EXPECTED = {
    "game": {
        "usr/games/zelvan",
        "usr/share/applications/%s.desktop" % app_id,
        "usr/share/metainfo/%s.metainfo.xml" % app_id,
        "usr/share/man/man6/zelvan.6.gz",
        "usr/share/doc/zelvan/README.md",
        "usr/share/doc/zelvan/ASSETS.md",
        "usr/share/doc/zelvan/copyright",
        "usr/share/doc/zelvan/changelog.gz",
    },
    "data": {
        "usr/share/games/zelvan/Zelvan.data",
        "usr/share/games/zelvan/Zelvan.languages",
        "usr/share/icons/hicolor/scalable/apps/%s.svg" % app_id,
        "usr/share/doc/zelvan-data/copyright",
        "usr/share/doc/zelvan-data/changelog.gz",
    } | {"usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, app_id) for s in ICON_SIZES},
}
with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
    docs = re.search(r"^ZELVAN_INSTALL_DOCS:BOOL=(\S+)$", f.read(), re.M)
if docs and docs.group(1).upper() in ("OFF", "0", "FALSE", "NO", "N"):
    for want in EXPECTED.values():
        want -= {p for p in want if p.endswith(("/copyright", "/changelog.gz"))}
failures = []
installed = {}
with tempfile.TemporaryDirectory() as root:
    for component in EXPECTED:
        dest = os.path.join(root, component)
        r = subprocess.run(["cmake", "--install", build, "--component", component, "--prefix", "/usr"],
                           env=dict(os.environ, DESTDIR=dest), capture_output=True, text=True)
        if r.returncode != 0:
            failures.append("install %s: %s" % (component, r.stderr.strip()))
            continue
        installed[component] = {os.path.relpath(os.path.join(d, n), dest)
                                for d, _, names in os.walk(dest) for n in names}
for component, want in EXPECTED.items():
    got = installed.get(component, set())
    for path in sorted(want - got):
        failures.append("%s lacks %s" % (component, path))
    for path in sorted(got - want):
        failures.append("%s also installs %s" % (component, path))
for path in sorted(installed.get("game", set()) & installed.get("data", set())):
    failures.append("both components install " + path)
for failure in failures:
    print("FAIL: " + failure)
sys.exit(1 if failures else 0)
