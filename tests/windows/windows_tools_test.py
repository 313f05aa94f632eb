#!/usr/bin/env python3
"""The host tools of the Windows zip: the icon file packer byte by byte, and the check that
refuses a program needing DLLs a clean Windows lacks.

usage: windows_tools_test.py REPO
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

REPO = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(REPO, "scripts"))
import windows_zip  # noqa: E402


def png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\xff\0\0\xff" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class MakeIco(unittest.TestCase):
    def run_tool(self, pictures):
        with tempfile.TemporaryDirectory() as d:
            names = []
            for i, data in enumerate(pictures):
                names.append(os.path.join(d, "%d.png" % i))
                with open(names[-1], "wb") as f:
                    f.write(data)
            out = os.path.join(d, "out.ico")
            r = subprocess.run([sys.executable, os.path.join(REPO, "scripts", "make_ico.py"), out]
                               + names, capture_output=True, text=True)
            data = open(out, "rb").read() if r.returncode == 0 else None
            return r, data

    def test_directory_and_bodies(self):
        big, small = png(256, 256), png(16, 16)
        r, ico = self.run_tool([big, small])
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(ico[:6], struct.pack("<HHH", 0, 1, 2))
        # Smallest first; 256 is written as 0; 32-bit colour, one plane; bodies follow the
        # directory in the same order, stored unchanged.
        first = struct.unpack_from("<BBBBHHII", ico, 6)
        second = struct.unpack_from("<BBBBHHII", ico, 22)
        self.assertEqual(first, (16, 16, 0, 0, 1, 32, len(small), 38))
        self.assertEqual(second, (0, 0, 0, 0, 1, 32, len(big), 38 + len(small)))
        self.assertEqual(ico[38:38 + len(small)], small)
        self.assertEqual(ico[38 + len(small):], big)

    def test_refuses_what_an_icon_cannot_hold(self):
        for name, data in (("not a PNG", b"GIF89a" + b"\0" * 40), ("too large", png(257, 4))):
            with self.subTest(name):
                r, ico = self.run_tool([data])
                self.assertNotEqual(r.returncode, 0)
                self.assertIn("make_ico:", r.stderr)


class ImportedDlls(unittest.TestCase):
    DUMP = """
The Import Tables (interpreted .idata section contents)
\tDLL Name: KERNEL32.dll
\tvma:  Hint/Ord Member-Name Bound-To
\tDLL Name: libwinpthread-1.dll
\tDLL Name: USER32.dll
"""

    def test_names_are_read_and_lower_cased(self):
        real = subprocess.run
        try:
            subprocess.run = lambda *a, **k: subprocess.CompletedProcess(a, 0, self.DUMP, "")
            names = windows_zip.imported_dlls("zelvan.exe")
        finally:
            subprocess.run = real
        self.assertEqual(names, ["kernel32.dll", "libwinpthread-1.dll", "user32.dll"])
        self.assertEqual([n for n in names if n not in windows_zip.SYSTEM_DLLS],
                         ["libwinpthread-1.dll"])


if __name__ == "__main__":
    unittest.main()
