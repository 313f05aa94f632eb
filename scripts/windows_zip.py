#!/usr/bin/env python3
"""Packs the Windows game into the zip a player unzips, and checks what the program imports.

windows_zip.py --out ZIP --folder NAME --version V --source REPO --libraries PREFIX
               zelvan.exe Zelvan.data Zelvan.languages

Every DLL zelvan.exe imports must be one of Windows' own (listed below) or stand in the
zip; anything else stops the build, since a player's clean Windows would lack it.
"""
import argparse
import os
import re
import subprocess
import sys
import zipfile

# DLLs that come with every Windows 10 and later.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "cfgmgr32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll",
    "d3d11.dll", "d3d9.dll", "dbghelp.dll", "dinput8.dll", "dwmapi.dll", "dxgi.dll",
    "gdi32.dll", "hid.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll",
    "ole32.dll", "oleaut32.dll", "opengl32.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll", "xinput1_4.dll",
}
# Licences of what is linked into the program, beside those the library build collected.
RUNTIME_LICENCES = {
    "zlib.txt": "/usr/share/doc/libz-mingw-w64-dev/copyright",
    "mingw-w64-runtime.txt": "/usr/share/doc/mingw-w64-x86-64-dev/copyright",
    "gcc-runtime.txt": "/usr/share/doc/gcc-mingw-w64-base/copyright",
}
# A fixed date keeps the zip the same from one build to the next.
STAMP = (2026, 1, 1, 0, 0, 0)


def imported_dlls(exe):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], check=True,
                         capture_output=True, text=True).stdout
    return sorted({m.lower() for m in re.findall(r"DLL Name:\s*(\S+)", out)})


def windows_text(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--folder", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--libraries", required=True)
    ap.add_argument("exe")
    ap.add_argument("archives", nargs="+")
    args = ap.parse_args()

    files = {}  # name in the folder -> bytes
    with open(args.exe, "rb") as f:
        files["zelvan.exe"] = f.read()
    for archive in args.archives:
        with open(archive, "rb") as f:
            files[os.path.basename(archive)] = f.read()
    readme = windows_text(os.path.join(args.source, "packaging", "windows", "README.txt"))
    files["README.txt"] = readme.replace(b"@VERSION@", args.version.encode())
    files["LICENSE.txt"] = windows_text(os.path.join(args.source, "LICENSE"))
    files["licences/zelvan.txt"] = windows_text(os.path.join(args.source, "packaging", "copyright"))
    collected = os.path.join(args.libraries, "licences")
    for name in sorted(os.listdir(collected)):
        files["licences/" + name] = windows_text(os.path.join(collected, name))
    for name, path in RUNTIME_LICENCES.items():
        # Which build of it is inside, as the library build says of its own.
        package = path.split("/")[-2]
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                                 capture_output=True, text=True).stdout.strip()
        header = "Linked from the Debian package %s %s.\r\n\r\n" % (package, version or "?")
        files["licences/" + name] = header.encode() + windows_text(path)

    shipped = {n.lower() for n in files if n.lower().endswith(".dll")}
    missing = [d for d in imported_dlls(args.exe) if d not in SYSTEM_DLLS and d not in shipped]
    if missing:
        sys.exit("windows_zip: zelvan.exe needs DLLs a clean Windows lacks: " + ", ".join(missing))

    temp = args.out + ".part"
    with zipfile.ZipFile(temp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in sorted(files):
            info = zipfile.ZipInfo(args.folder + "/" + name, STAMP)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, files[name])
    os.replace(temp, args.out)


if __name__ == "__main__":
    main()
