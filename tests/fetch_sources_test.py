#!/usr/bin/env python3
"""tools/fetch_sources.py: the lock file's sha512 decides what is unpacked.

Cases: a good tarball in the sources folder is unpacked without the network; a damaged
one there is passed over for a good one in the cache; a damaged one everywhere with no
registry fails and unpacks nothing; an entry leaving "package/" is refused.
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


def run(root, lock_data):
    lock = os.path.join(root, "package-lock.json")
    with open(lock, "w") as f:
        json.dump({"packages": {"": {}, "node_modules/@demo/pkg": lock_data}}, f)
    env = dict(os.environ, ZELVAN_NPM_REGISTRY="http://127.0.0.1:9/")
    return subprocess.run([sys.executable, SCRIPT, lock, os.path.join(root, "sources"),
                           os.path.join(root, "cache"), os.path.join(root, "out")],
                          env=env, capture_output=True, text=True)


def put(root, folder, data):
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    with open(os.path.join(root, folder, "demo-pkg-1.0.0.tgz"), "wb") as f:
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

sys.exit(1 if failures else 0)
