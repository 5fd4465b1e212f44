"""The program under test and the lesson files it plays."""

import os
import shutil
import signal
import subprocess
import unittest

from processes import TimedOut, run

PROGRAM = os.environ.get("OLVARIN_PROGRAM", "")
FIXTURES = os.environ.get("OLVARIN_MAKE_FIXTURES", "")
MEDIA_FIXTURES = os.environ.get("OLVARIN_MEDIA_FIXTURES", "")  # the set the build made


class Program:
    """One running copy of the program."""

    def __init__(self, desktop, log="olvarin.log", **env):
        if not PROGRAM or not os.access(PROGRAM, os.X_OK):
            raise unittest.SkipTest("no program to test: set OLVARIN_PROGRAM")
        self.desktop = desktop
        self.proc = desktop.spawn([PROGRAM], log, env=desktop.env(**env))
        self.log = log

    def alive(self):
        return self.proc.poll() is None

    def output(self):
        return self.desktop.log(self.log)

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TimedOut(f"the program did not end within {timeout} s") from None

    def kill9(self):
        os.kill(self.proc.pid, signal.SIGKILL)
        self.proc.wait(30)


# Row i plays the file at LESSON_PATHS[i] below drive C:.
LESSON_PATHS = (
    [("WINDOWS", "system", "security", n + ".DLL") for n in
     ("sdr", "dfte", "rty", "yuui", "ikol", "uijh", "rerw", "drgf", "nmhyt", "rtfvbhn", "sfrggnh")]
    + [("WINDOWS", "fghty", n + ".DLL") for n in
       ("fgtyth", "mhhght", "dfertf", "tyyhjg", "hyyed", "huijb", "qwas", "sadr", "etfggh", "jgddae",
        "hngfsd", "rtygnb")])


def fixture_maker():
    if not FIXTURES or not os.access(FIXTURES, os.X_OK):
        raise unittest.SkipTest("no fixture maker: set OLVARIN_MAKE_FIXTURES")
    return FIXTURES


def make_fixture_set(outdir):
    """clip.DLL (500 Hz), other.DLL (1000 Hz), long.DLL (400 Hz, 60 s), copied from the build's set."""
    if not MEDIA_FIXTURES or not os.path.isfile(os.path.join(MEDIA_FIXTURES, "long.DLL")):
        raise unittest.SkipTest("no media fixtures: set OLVARIN_MEDIA_FIXTURES to the build's set")
    shutil.copytree(MEDIA_FIXTURES, outdir, dirs_exist_ok=True)


def make_lesson(seconds, out):
    """A lesson of 300 Hz phrases, the given seconds long."""
    run([fixture_maker(), shutil.which("ffmpeg") or "ffmpeg", "--lesson", str(seconds), out],
        os.environ, timeout=120)


def install_lesson(drive_c, row, source, spelling=None):
    """Puts source where row's path leads, with the parts spelt as given."""
    parts = spelling or LESSON_PATHS[row]
    assert [p.lower() for p in parts] == [p.lower() for p in LESSON_PATHS[row]]
    target = os.path.join(drive_c, *parts)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(source, target)
    return target
