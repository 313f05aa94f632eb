#!/usr/bin/env python3
"""Fetches the pinned third-party asset sources without npm.

Reads tools/package-lock.json and, for each package in it, takes its npm tarball from
the first place that has it: tools/sources/ (a source tarball made by `make dist`),
then the download cache; only then from the registry. Every tarball is checked
against the sha512 of the lock file before it is unpacked into
OUT/node_modules/<name>, where the asset build reads it.

With --copy-to DIR, the checked tarballs are also copied into DIR (the source tarball).

With --components DIR, a package already unpacked in DIR/<component> (a Debian source
tree, where dpkg-source unpacks the component tarballs orig-twemoji and orig-titanone)
is taken from there when its package.json names the locked package and version; the
sha512 was checked when those tarballs were made and is in the .dsc.

usage: fetch_sources.py LOCK_FILE SOURCES_DIR CACHE_DIR OUT_DIR [--copy-to DIR]
                        [--components DIR]
"""
import base64
import hashlib
import io
import json
import os
import shutil
import sys
import tarfile
import tempfile
import urllib.request

# ZELVAN_NPM_REGISTRY points elsewhere, a mirror or (in the tests) nowhere.
REGISTRY = os.environ.get("ZELVAN_NPM_REGISTRY", "https://registry.npmjs.org/")

# Debian's component name of each package (zelvan_VERSION.orig-COMPONENT.tar.gz).
COMPONENTS = {"@twemoji/svg": "twemoji", "@expo-google-fonts/titan-one": "titanone"}


def tarball_name(name, version):
    # "@twemoji/svg" 15.0.0 -> "twemoji-svg-15.0.0.tgz", unique and flat.
    return name.lstrip("@").replace("/", "-") + "-" + version + ".tgz"


def tarball_url(name, version):
    return REGISTRY + name + "/-/" + name.split("/")[-1] + "-" + version + ".tgz"


def matches(data, integrity):
    algo, _, digest = integrity.partition("-")
    if algo != "sha512":
        raise SystemExit("fetch_sources: unsupported integrity %s" % integrity)
    return base64.b64encode(hashlib.sha512(data).digest()).decode() == digest


def read_if_good(path, integrity):
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        data = f.read()
    return data if matches(data, integrity) else None


def unpack(data, target):
    # npm tarballs keep everything under "package/"; nothing may leave the target.
    tmp = tempfile.mkdtemp(dir=os.path.dirname(target))
    try:
        with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
            for member in tar.getmembers():
                parts = member.name.split("/")
                if parts[0] != "package" or ".." in parts or member.name.startswith("/"):
                    raise SystemExit("fetch_sources: unexpected entry %s" % member.name)
                if not (member.isfile() or member.isdir()):
                    continue
                dest = os.path.join(tmp, *parts[1:])
                if member.isdir():
                    os.makedirs(dest, exist_ok=True)
                    continue
                os.makedirs(os.path.dirname(dest), exist_ok=True)
                with tar.extractfile(member) as src, open(dest, "wb") as out:
                    shutil.copyfileobj(src, out)
        if os.path.exists(target):
            shutil.rmtree(target)
        os.rename(tmp, target)
    finally:
        if os.path.exists(tmp):
            shutil.rmtree(tmp)


def unpacked_component(components_dir, name, version):
    """The folder of NAME unpacked in COMPONENTS_DIR, or None when it is not the locked one."""
    if components_dir is None or name not in COMPONENTS:
        return None
    folder = os.path.join(components_dir, COMPONENTS[name])
    try:
        with open(os.path.join(folder, "package.json"), encoding="utf-8") as f:
            meta = json.load(f)
    except (OSError, ValueError):
        return None
    if not isinstance(meta, dict) or meta.get("name") != name or meta.get("version") != version:
        raise SystemExit("fetch_sources: %s is not %s %s" % (folder, name, version))
    return folder


def copy_unpacked(folder, target):
    tmp = tempfile.mkdtemp(dir=os.path.dirname(target))
    os.rmdir(tmp)
    try:
        shutil.copytree(folder, tmp, symlinks=False)
        if os.path.exists(target):
            shutil.rmtree(target)
        os.rename(tmp, target)
    finally:
        if os.path.exists(tmp):
            shutil.rmtree(tmp)


def main():
    args = sys.argv[1:]
    options = {"--copy-to": None, "--components": None}
    while len(args) > 4 and args[-2] in options:
        options[args[-2]] = args[-1]
        args = args[:-2]
    if len(args) != 4:
        raise SystemExit(__doc__.strip().splitlines()[-1])
    copy_to, components_dir = options["--copy-to"], options["--components"]
    lock_path, sources_dir, cache_dir, out_dir = args
    with open(lock_path) as f:
        packages = json.load(f)["packages"]
    for key, info in sorted(packages.items()):
        if not key.startswith("node_modules/"):
            continue
        name = key[len("node_modules/"):]
        version, integrity = info["version"], info["integrity"]
        file_name = tarball_name(name, version)
        target = os.path.join(out_dir, "node_modules", name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        folder = unpacked_component(components_dir, name, version)
        if folder is not None:
            copy_unpacked(folder, target)
            continue
        data = None
        for folder in (sources_dir, cache_dir):
            data = read_if_good(os.path.join(folder, file_name), integrity)
            if data is not None:
                break
        if data is None:
            url = tarball_url(name, version)
            print("fetch_sources: downloading " + url, flush=True)
            with urllib.request.urlopen(url, timeout=120) as response:
                data = response.read()
            if not matches(data, integrity):
                raise SystemExit("fetch_sources: %s does not match the lock file's sha512" % url)
            os.makedirs(cache_dir, exist_ok=True)
            part = os.path.join(cache_dir, file_name + ".part")
            with open(part, "wb") as out:
                out.write(data)
            os.replace(part, os.path.join(cache_dir, file_name))
        if copy_to:
            os.makedirs(copy_to, exist_ok=True)
            with open(os.path.join(copy_to, file_name), "wb") as out:
                out.write(data)
        unpack(data, target)


if __name__ == "__main__":
    main()
