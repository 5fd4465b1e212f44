"""With no display to open, the program says so in one line and ends with
status 1, whatever the platform it was meant to use."""

import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else ""


class NoDisplay(unittest.TestCase):
    def test_one_line_and_status_1(self):
        with tempfile.TemporaryDirectory() as home:
            runtime = os.path.join(home, "runtime")
            os.mkdir(runtime, 0o700)
            base = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8"}
            for extra in ({}, {"DISPLAY": ":987"}, {"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":987"},
                          {"QT_QPA_PLATFORM": "wayland"}):
                with self.subTest(env=extra):
                    p = subprocess.run([PROGRAM], env={**base, **extra}, stdin=subprocess.DEVNULL,
                                       capture_output=True, timeout=60)
                    err = p.stderr.decode(errors="replace")
                    self.assertEqual(p.returncode, 1, err)
                    self.assertEqual(err, "olvarin: no display could be opened\n")
                    self.assertEqual(p.stdout, b"")


if __name__ == "__main__":
    unittest.main()
