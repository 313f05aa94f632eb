#!/usr/bin/env python3
"""The package's metadata agrees with itself and with the build.

Software centres match the window class, the desktop entry's file name, its Icon and
the metainfo id; a version bump has to reach the metainfo, the changelog and the man
page; every language the game ships is in the desktop entry; every screenshot the
metainfo names is in docs/screenshots.
usage: packaging_test.py SOURCE_DIR APP_ID VERSION
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

source, app_id, version = sys.argv[1:4]
packaging = os.path.join(source, "packaging")
failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL: " + what)


desktop_path = os.path.join(packaging, app_id + ".desktop")
entry = {}
with open(desktop_path, encoding="utf-8") as f:
    for line in f:
        if "=" in line and not line.startswith("#"):
            key, _, value = line.rstrip("\n").partition("=")
            entry[key] = value
expect(entry.get("Icon") == app_id, "Icon is %r" % entry.get("Icon"))
expect(entry.get("StartupWMClass") == app_id, "StartupWMClass is %r" % entry.get("StartupWMClass"))
expect(entry.get("Exec", "").split()[0] == "zelvan", "Exec is %r" % entry.get("Exec"))

# Language files are named like de_DE; desktop entries use the language alone unless
# the country makes the difference (pt_BR).
languages = sorted(n[:-len(".language")] for n in os.listdir(os.path.join(source, "assets", "languages"))
                   if n.endswith(".language"))
for lang_id in languages:
    if lang_id == "en_GB":
        continue  # the untranslated keys are English
    tag = lang_id if lang_id == "pt_BR" else lang_id.split("_")[0]
    for key in ("GenericName", "Comment", "Keywords"):
        expect(entry.get("%s[%s]" % (key, tag), "").strip(), "%s[%s] missing" % (key, tag))

meta = ET.parse(os.path.join(packaging, app_id + ".metainfo.xml")).getroot()
expect(meta.findtext("id") == app_id, "metainfo id is %r" % meta.findtext("id"))
expect(meta.findtext("launchable") == app_id + ".desktop", "launchable is %r" % meta.findtext("launchable"))
releases = [r.get("version") for r in meta.iter("release")]
expect(releases[:1] == [version], "newest metainfo release is %r, not %s" % (releases[:1], version))
expect(meta.find("content_rating") is not None, "no OARS content rating")
for image in meta.iter("image"):
    name = image.text.rsplit("/", 1)[-1]
    expect(os.path.isfile(os.path.join(source, "docs", "screenshots", name)),
           "screenshot %s is not in docs/screenshots" % name)

with open(os.path.join(packaging, "changelog"), encoding="utf-8") as f:
    first = f.readline()
expect(re.match(r"zelvan \(%s\) " % re.escape(version), first) is not None, "changelog starts %r" % first)
with open(os.path.join(packaging, "zelvan.6"), encoding="utf-8") as f:
    th = f.readline()
expect(("Zelvan %s" % version) in th, "man page header %r" % th)

sys.exit(1 if failures else 0)
