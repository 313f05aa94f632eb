#!/usr/bin/env python3
"""tools/fetch_sources.py: the lock file's sha512 decides what is unpacked.

Cases: a good tarball in the sources folder is unpacked without the network; a damaged
one there is passed over for a good one in the cache; a damaged one everywhere with no
registry fails and unpacks nothing; an entry leaving "package/" is refused. With
--components (a Debian source tree's unpacked component tarballs): the locked package is
copied from its component folder, another version there is refused, and a missing
folder falls back to the tarballs.
"""
import base64
import hashlib
import io
import json
import os
import subprocess
import sys
import tarfile
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "fetch_sources.py")


def npm_tarball(files):
    buf = io.BytesIO()
    with tarfile.open(fileobj=buf, mode="w:gz") as tar:
        for name, data in files.items():
            info = tarfile.TarInfo(name)
            info.size = len(data)
            tar.addfile(info, io.BytesIO(data))
    return buf.getvalue()


def integrity(data):
    return "sha512-" + base64.b64encode(hashlib.sha512(data).digest()).decode()


def run(root, lock_data, name="@demo/pkg", extra=()):
    lock = os.path.join(root, "package-lock.json")
    with open(lock, "w") as f:
        json.dump({"packages": {"": {}, "node_modules/" + name: lock_data}}, f)
    env = dict(os.environ, ZELVAN_NPM_REGISTRY="http://127.0.0.1:9/")
    return subprocess.run([sys.executable, SCRIPT, lock, os.path.join(root, "sources"),
                           os.path.join(root, "cache"), os.path.join(root, "out")] + list(extra),
                          env=env, capture_output=True, text=True)


def put(root, folder, data, file_name="demo-pkg-1.0.0.tgz"):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, folder, file_name), "wb") as f:
        f.write(data)


failures = []


def expect(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL: " + what)


good = npm_tarball({"package/a.txt": b"apple", "package/sub/b.txt": b"banana"})
damaged = good[:20] + bytes([good[20] ^ 0xFF]) + good[21:]
lock = {"version": "1.0.0", "integrity": integrity(good)}
unpacked = lambda root, *p: os.path.join(root, "out", "node_modules", "@demo", "pkg", *p)

with tempfile.TemporaryDirectory() as root:
    put(root, "sources", good)
    r = run(root, lock)
    expect(r.returncode == 0, "good bundled tarball: exit %d %s" % (r.returncode, r.stderr))
    expect(os.path.isfile(unpacked(root, "sub", "b.txt")), "good bundled tarball unpacked")
    expect("downloading" not in r.stdout, "bundled tarball needs no download")

with tempfile.TemporaryDirectory() as root:
    put(root, "sources", damaged)
    put(root, "cache", good)
    r = run(root, lock)
    expect(r.returncode == 0, "damaged bundle, good cache: exit %d %s" % (r.returncode, r.stderr))
    with open(unpacked(root, "a.txt"), "rb") as f:
        expect(f.read() == b"apple", "cache copy unpacked")

with tempfile.TemporaryDirectory() as root:
    put(root, "sources", damaged)
    r = run(root, lock)
    expect(r.returncode != 0, "damaged tarball and no registry must fail")
    expect(not os.path.exists(unpacked(root)), "nothing unpacked after a failure")

with tempfile.TemporaryDirectory() as root:
    evil = npm_tarball({"package/../../escaped.txt": b"x"})
    put(root, "sources", evil)
    r = run(root, {"version": "1.0.0", "integrity": integrity(evil)})
    expect(r.returncode != 0 and "unexpected entry" in r.stderr, "entry leaving package/ refused")
    expect(not os.path.exists(os.path.join(root, "escaped.txt")), "nothing written outside")

# Component folders, named as in the Debian source tree.
def component(root, version):
    folder = os.path.join(root, "tree", "twemoji")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "package.json"), "w") as f:
        json.dump({"name": "@twemoji/svg", "version": version}, f)
    with open(os.path.join(folder, "1f34e.svg"), "w") as f:
        f.write("<svg/>")


twemoji = npm_tarball({"package/package.json": b'{"name": "@twemoji/svg", "version": "15.0.0"}',
                       "package/from-tarball.svg": b"<svg/>"})
twemoji_lock = {"version": "15.0.0", "integrity": integrity(twemoji)}
twemoji_out = lambda root, *p: os.path.join(root, "out", "node_modules", "@twemoji", "svg", *p)
for case, version, bundled, ok, present in [
        ("locked component", "15.0.0", False, True, "1f34e.svg"),
        ("component of another version", "14.1.2", True, False, None),
        ("no component folder: the tarball", None, True, True, "from-tarball.svg")]:
    with tempfile.TemporaryDirectory() as root:
        if version:
            component(root, version)
        if bundled:
            put(root, "sources", twemoji, "twemoji-svg-15.0.0.tgz")
        r = run(root, twemoji_lock, "@twemoji/svg", ["--components", os.path.join(root, "tree")])
        expect((r.returncode == 0) == ok, "%s: exit %d %s" % (case, r.returncode, r.stderr))
        if present:
            expect(os.path.isfile(twemoji_out(root, present)), "%s: %s unpacked" % (case, present))
        else:
            expect(not os.path.exists(twemoji_out(root)), "%s: nothing unpacked" % case)
            expect("is not @twemoji/svg 15.0.0" in r.stderr, "%s: says why" % case)

sys.exit(1 if failures else 0)
