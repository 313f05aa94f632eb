#!/usr/bin/env python3
"""The package's metadata agrees with itself and with the build.

Software centres match the window class, the desktop entry's file name, its Icon and
the metainfo id; a version bump has to reach the metainfo, the changelog and the man
page; every language the game ships is in the desktop entry; every screenshot the
metainfo names is in docs/screenshots. The Debian source package (packaging/debian)
builds what setup.sh installs and describes the game as the CPack packages do; its
watch file stays commented until a release URL exists; and the copyright file gives
each kind of file in the tree, and in the Debian source tree, its licence.
usage: packaging_test.py SOURCE_DIR APP_ID VERSION
"""
import fnmatch
import os
import re
import subprocess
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


def paragraphs(path):
    """The stanzas of a Debian control-style file, as lists of (field, value) pairs."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = []
        for line in block.splitlines():
            if line.startswith("#"):
                continue
            if line[:1] in (" ", "\t") and fields:
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line[1:])
            else:
                key, _, value = line.partition(":")
                fields.append((key, value.strip()))
        result.append(fields)
    return result


debian = os.path.join(packaging, "debian")
control = [dict(p) for p in paragraphs(os.path.join(debian, "control"))]
source_stanza, binaries = control[0], {p["Package"]: p for p in control[1:]}
expect(sorted(binaries) == ["zelvan", "zelvan-data"], "binary packages %r" % sorted(binaries))
expect(binaries.get("zelvan", {}).get("Architecture") == "any", "zelvan is not Architecture: any")
expect(binaries.get("zelvan-data", {}).get("Architecture") == "all", "zelvan-data is not Architecture: all")
expect("zelvan-data (= ${source:Version})" in binaries.get("zelvan", {}).get("Depends", ""),
       "zelvan does not depend on zelvan-data of its own version")

# Build-Depends: every library setup.sh installs for building, and only tools it installs.
with open(os.path.join(source, "scripts", "setup.sh"), encoding="utf-8") as f:
    setup = f.read()
run_packages = set(re.search(r'^RUN="([^"]*)"', setup, re.M).group(1).split())
test_packages = set(re.search(r'^TEST="([^"]*)"', setup, re.M).group(1).split())
depends = [d.split() for d in source_stanza.get("Build-Depends", "").split(",") if d.strip()]
# The test libraries are left out when the tests are (the nocheck build profile).
build_depends = {d[0] for d in depends if "<!nocheck>" not in d}
check_depends = {d[0] for d in depends if "<!nocheck>" in d}
expect(check_depends and check_depends <= test_packages,
       "nocheck Build-Depends %s not among setup.sh's test tools" % sorted(check_depends))
libraries = lambda names: {n for n in names if n.endswith("-dev")}
expect(libraries(build_depends) == libraries(run_packages),
       "Build-Depends libraries %s, setup.sh %s" % (sorted(libraries(build_depends)),
                                                   sorted(libraries(run_packages))))
expect(build_depends - {"debhelper-compat"} <= run_packages,
       "Build-Depends not in setup.sh: %s" % sorted(build_depends - {"debhelper-compat"} - run_packages))
expect({"cmake", "ninja-build", "pkg-config", "python3"} <= build_depends,
       "Build-Depends lacks a build tool: %s" % sorted(build_depends))

# The long descriptions are packaging/description.txt, as in the CPack packages.
with open(os.path.join(packaging, "description.txt"), encoding="utf-8") as f:
    description = f.read().strip()
for name, extra in (("zelvan", ""), ("zelvan-data", "\n\nThis package holds")):
    long = binaries.get(name, {}).get("Description", "").split("\n", 1)[-1]
    long = "\n".join("" if line == "." else line for line in long.splitlines())
    expect(long.startswith(description + extra), "%s's description is not description.txt" % name)

with open(os.path.join(debian, "changelog"), encoding="utf-8") as f:
    first = f.readline()
expect(re.match(r"zelvan \(%s-\d+\) " % re.escape(version), first) is not None,
       "debian/changelog starts %r" % first)
with open(os.path.join(debian, "source", "format"), encoding="utf-8") as f:
    expect(f.read().strip() == "3.0 (quilt)", "source format is not 3.0 (quilt)")
with open(os.path.join(debian, "rules"), encoding="utf-8") as f:
    rules = f.read()
expect(os.access(os.path.join(debian, "rules"), os.X_OK), "debian/rules is not executable")
expect("--buildsystem=cmake+ninja" in rules, "debian/rules does not build with cmake+ninja")
# debhelper installs the copyright file and the changelog; the upstream install must not.
expect("-DZELVAN_INSTALL_DOCS=OFF" in rules, "debian/rules leaves ZELVAN_INSTALL_DOCS on")
with open(os.path.join(debian, "watch"), encoding="utf-8") as f:
    watch = [line.strip() for line in f if line.strip()]
expect("version=4" in watch, "watch file has no version=4 line")
expect(all(line.startswith("#") or line == "version=4" for line in watch),
       "watch file watches a URL before any release exists")
tests = dict(paragraphs(os.path.join(debian, "tests", "control"))[0])
for test in tests.get("Tests", "").split():
    expect(os.access(os.path.join(debian, "tests", test), os.X_OK), "autopkgtest %s is not executable" % test)
expect("zelvan" in tests.get("Depends", ""), "the autopkgtest does not install zelvan")

# The copyright file: the last stanza whose pattern matches a file gives its licence.
stanzas = paragraphs(os.path.join(packaging, "copyright"))
file_stanzas = [(dict(p)["Files"].split(), dict(p)["License"].split("\n")[0]) for p in stanzas
                if "Files" in dict(p)]
licence_texts = {dict(p)["License"].split("\n")[0] for p in stanzas if "Files" not in dict(p)
                 and "License" in dict(p)}


def licence_of(path):
    found = None
    for patterns, licence in file_stanzas:
        if any(fnmatch.fnmatchcase(path, pattern) for pattern in patterns):
            found = licence
    return found


for patterns, licence in file_stanzas:
    for name in licence.split(" and "):
        expect(name in licence_texts, "licence %s of %s has no text" % (name, patterns))
# Files of the tree, of a `make dist` tarball (tools/sources) and of the Debian source
# tree (debian/, the component folders twemoji/ and titanone/).
for path, want in [
        ("src/app/main.cpp", "MIT"),
        ("CMakeLists.txt", "MIT"),
        ("debian/rules", "MIT"),
        ("assets/languages/de_DE.language", "MIT"),
        ("tests/fuzz/ogg/negative-sample-rate", "MIT"),
        ("assets/icon/zelvan.svg", "CC-BY-4.0"),
        ("tools/assetgen/pictures.cpp", "MIT and CC-BY-4.0"),
        ("docs/screenshots/playing.png", "CC-BY-4.0"),
        ("tools/sources/twemoji-svg-15.0.0.tgz", "CC-BY-4.0 and MIT"),
        ("tools/sources/expo-google-fonts-titan-one-0.4.1.tgz", "OFL-1.1 and MIT"),
        ("twemoji/1f34e.svg", "CC-BY-4.0"),
        ("twemoji/package.json", "MIT"),
        ("twemoji/license", "MIT"),
        ("titanone/400Regular/TitanOne_400Regular.ttf", "OFL-1.1"),
        ("titanone/font-family.png", "OFL-1.1"),
        ("titanone/LICENSE_FONT", "OFL-1.1"),
        ("titanone/400Regular/index.js", "MIT"),
        ("titanone/useFonts.d.ts", "MIT")]:
    got = licence_of(path)
    expect(got == want, "copyright gives %s %s, not %s" % (path, got, want))
# Every screenshot is a picture of Twemoji art, whatever it is called.
for name in os.listdir(os.path.join(source, "docs", "screenshots")):
    got = licence_of("docs/screenshots/" + name)
    expect(got == "CC-BY-4.0", "copyright gives docs/screenshots/%s %s" % (name, got))
# No stanza names files that exist nowhere: in the tree, or as the packed or unpacked
# asset sources.
try:
    tree = subprocess.run(["git", "-C", source, "ls-files"], capture_output=True, text=True,
                          check=True).stdout.split()
except (OSError, subprocess.CalledProcessError):
    tree = [os.path.relpath(os.path.join(d, n), source) for d, _, names in os.walk(source)
            for n in names]
tree += ["debian/control", "tools/sources/twemoji-svg-15.0.0.tgz",
         "tools/sources/expo-google-fonts-titan-one-0.4.1.tgz", "twemoji/1f34e.svg",
         "twemoji/license", "twemoji/package.json", "twemoji/readme.md",
         "titanone/400Regular/TitanOne_400Regular.ttf", "titanone/400Regular/index.js",
         "titanone/index.d.ts", "titanone/package.json", "titanone/metadata.json",
         "titanone/README.md", "titanone/LICENSE"]
for patterns, _ in file_stanzas:
    for pattern in patterns:
        expect(any(fnmatch.fnmatchcase(path, pattern) for path in tree),
               "copyright pattern %s matches nothing" % pattern)

sys.exit(1 if failures else 0)
