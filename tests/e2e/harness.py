"""The real program on a private desktop: Xvfb, openbox, a PulseAudio null
sink, driven with xdotool and read back through screenshots, window
properties and the sink's recording.

Every process is started in a session of its own and ended by its id, and
every folder is removed, so a failing test leaves nothing behind; a watchman
clears up after a test process that is killed."""

import array
import atexit
import itertools
import math
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from watchman import Watchman, remove_x_leftovers

PROGRAM = os.environ.get("OLVARIN_PROGRAM", "")
FIXTURES = os.environ.get("OLVARIN_MAKE_FIXTURES", "")
ARTIFACTS = os.environ.get("OLVARIN_E2E_ARTIFACTS", "")

WIDTH, HEIGHT = 712, 557
SCREEN = (1024, 768)
RATE = 8000  # recording rate, samples per second


class TimedOut(AssertionError):
    pass


_numbers = itertools.count(1)
_watchman = Watchman()


def unique_mark():
    """A value no other mark on any display takes: a leftover never passes for it."""
    return f"{os.getpid()}-{next(_numbers)}-{os.urandom(4).hex()}"


def wait_until(condition, timeout, what, poll=0.08):
    """Polls condition until it returns something truthy and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimedOut(f"gave up after {timeout} s waiting for {what}")
        time.sleep(poll)


def run(args, env, timeout=60, check=True):
    """Runs a command to its end, in a group of its own that the watchman knows."""
    with subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, start_new_session=True) as p:
        _watchman.group(p.pid)
        try:
            out, err = p.communicate(timeout=timeout)
        finally:
            end_group(p)
    if check and p.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({p.returncode}): {err.decode(errors='replace')}")
    return subprocess.CompletedProcess(args, p.returncode, out, err)


# ---- pictures ----

class Shot:
    """An RGB screenshot, or a part of one."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, raw):
        fields, at = [], 0
        while len(fields) < 4:
            while raw[at:at + 1].isspace():
                at += 1
            if raw[at:at + 1] == b"#":
                at = raw.index(b"\n", at) + 1
                continue
            end = at
            while not raw[end:end + 1].isspace():
                end += 1
            fields.append(raw[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit P6 picture")
        w, h = int(fields[1]), int(fields[2])
        return cls(w, h, raw[at + 1:at + 1 + w * h * 3])

    def crop(self, x, y, w, h):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        rows = [self.data[(r * self.width + x0) * 3:(r * self.width + x1) * 3] for r in range(y0, y1)]
        return Shot(x1 - x0, y1 - y0, b"".join(rows))

    def colours(self):
        counts = {}
        d = self.data
        for i in range(0, len(d), 3):
            c = d[i:i + 3]
            counts[c] = counts.get(c, 0) + 1
        return counts

    def count(self, predicate):
        d = self.data
        return sum(1 for i in range(0, len(d), 3) if predicate(d[i], d[i + 1], d[i + 2]))

    def bbox(self, predicate):
        """Bounding box (x0, y0, x1, y1), exclusive ends, of matching pixels, or None."""
        xs, ys = [], []
        d, w = self.data, self.width
        for y in range(self.height):
            row = y * w * 3
            for x in range(w):
                i = row + x * 3
                if predicate(d[i], d[i + 1], d[i + 2]):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)

    def save_png(self, path):
        raw = b"".join(b"\0" + self.data[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n"
                    + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def differing(a, b, threshold=24):
    """Fraction of pixels whose colours differ by more than threshold in some channel."""
    assert (a.width, a.height) == (b.width, b.height)
    da, db = a.data, b.data
    n = sum(1 for i in range(0, len(da), 3)
            if abs(da[i] - db[i]) > threshold or abs(da[i + 1] - db[i + 1]) > threshold
            or abs(da[i + 2] - db[i + 2]) > threshold)
    return n / max(1, a.width * a.height)


def diff_bbox(a, b, threshold=24):
    """Bounding box of the pixels that differ between two equal-sized shots."""
    da, db, w = a.data, b.data, a.width
    xs, ys = [], []
    for y in range(a.height):
        for x in range(w):
            i = (y * w + x) * 3
            if (abs(da[i] - db[i]) > threshold or abs(da[i + 1] - db[i + 1]) > threshold
                    or abs(da[i + 2] - db[i + 2]) > threshold):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def whitish(r, g, b):
    return r > 200 and g > 200 and b > 200


# ---- sound ----

def tone_strength(block, hz):
    """How much of a block's energy lies at hz: about 1 for a pure tone there."""
    n = len(block)
    energy = sum(s * s for s in block)
    if energy == 0:
        return 0.0
    k = 2 * math.cos(2 * math.pi * hz / RATE)
    s1 = s2 = 0.0
    for x in block:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return power / (energy * n / 2)


class Recording:
    """What the null sink played, as parec writes it: s16le mono at RATE."""

    BLOCK = RATE // 20  # 50 ms

    def __init__(self, path):
        self.path = path

    def samples(self):
        a = array.array("h")
        with open(self.path, "rb") as f:
            data = f.read()
        a.frombytes(data[:len(data) // 2 * 2])
        if sys.byteorder != "little":
            a.byteswap()
        return a

    def seconds(self):
        return os.path.getsize(self.path) / 2 / RATE

    def blocks(self, start=0.0, end=None):
        """(time, rms, samples) of each 50 ms block from start to end seconds."""
        s = self.samples()
        first = int(start * RATE) // self.BLOCK * self.BLOCK
        last = len(s) if end is None else min(len(s), int(end * RATE))
        out = []
        for at in range(first, last - self.BLOCK + 1, self.BLOCK):
            b = s[at:at + self.BLOCK]
            out.append((at / RATE, math.sqrt(sum(x * x for x in b) / len(b)), b))
        return out

    def kinds(self, tones, start=0.0, end=None, min_rms=300, min_strength=0.3):
        """(time, kind) of each block: the strongest of tones, 0 for quiet, -1 for other sound."""
        out = []
        for t, rms, b in self.blocks(start, end):
            kind = 0
            if rms >= min_rms:
                strength, hz = max((tone_strength(b, hz), hz) for hz in tones)
                kind = hz if strength >= min_strength else -1
            out.append((t, kind))
        return out

    def runs(self, tones, start=0.0, end=None, shortest=0.2):
        """[kind, start, end] runs of blocks of one kind; runs shorter than
        shortest (codec edges, a syllable of speech) go to their neighbours."""
        raw = []
        for t, kind in self.kinds(tones, start, end):
            if raw and raw[-1][0] == kind:
                raw[-1][2] = t + self.BLOCK / RATE
            else:
                raw.append([kind, t, t + self.BLOCK / RATE])
        out = []
        for r in raw:
            if r[2] - r[1] < shortest - 1e-9:
                continue
            if out and out[-1][0] == r[0]:
                out[-1][2] = r[2]
            else:
                out.append(r)
        return out

    def tone_runs(self, hz, tones, start=0.0, end=None):
        return [(s, e) for kind, s, e in self.runs(tones, start, end) if kind == hz]

    def loud_times(self, start=0.0, end=None, min_rms=300):
        return [t for t, rms, _ in self.blocks(start, end) if rms >= min_rms]


# ---- the desktop ----

_desktops = []


@atexit.register
def _clean_all():
    # An interrupted run still ends what it started.
    for d in _desktops:
        d.cleanup()


class Desktop:
    """Xvfb with openbox and a PulseAudio null sink "rec", in a temp home."""

    def __init__(self, name):
        self.name = name
        self.procs = []
        self.cleaned = False
        self.display = None
        self.root = tempfile.mkdtemp(prefix=f"olvarin-e2e-{name}-")
        _desktops.append(self)
        _watchman.folder(self.root)
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        self.bin = os.path.join(self.root, "bin")
        self.drive_c = os.path.join(self.root, "drive_c")
        self.logs = os.path.join(self.root, "logs")
        self.opened = os.path.join(self.root, "opened.txt")
        self.pulse_socket = os.path.join(self.runtime, "pulse", "native")
        # Screenshots and logs of the last run, kept for a look after a failure.
        self.artifacts = os.path.join(ARTIFACTS, name) if ARTIFACTS else os.path.join(self.root, "shots")
        try:
            for d in (self.home, self.bin, self.drive_c, self.logs):
                os.makedirs(d)
            os.mkdir(self.runtime, 0o700)
            os.chmod(self.runtime, 0o700)
            shutil.rmtree(self.artifacts, ignore_errors=True)
            os.makedirs(self.artifacts)
            self._stand_in_opener()
        except BaseException:
            self.cleanup()
            raise

    def _stand_in_opener(self):
        # Qt hands web addresses to xdg-open; this one only notes them.
        path = os.path.join(self.bin, "xdg-open")
        with open(path, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$*" >> "$OLVARIN_E2E_OPENED"\n')
        os.chmod(path, 0o755)

    def env(self, **extra):
        env = {
            "PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "LANG": "C.UTF-8",
            "PULSE_SERVER": "unix:" + self.pulse_socket,
            "PULSE_RUNTIME_PATH": os.path.join(self.runtime, "pulse"),
            "OLVARIN_DRIVE_C": self.drive_c,
            "OLVARIN_E2E_OPENED": self.opened,
            "QT_QPA_PLATFORM": "xcb",
        }
        if self.display:
            env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def spawn(self, args, log, env=None, **kw):
        out = open(os.path.join(self.logs, log), "ab")
        p = subprocess.Popen(args, env=env or self.env(), stdin=subprocess.DEVNULL, stdout=out,
                             stderr=subprocess.STDOUT, start_new_session=True, **kw)
        out.close()
        self.procs.append(p)
        _watchman.group(p.pid)
        return p

    def start(self):
        try:
            self._start_x()
            self._start_wm()
            self._start_pulse()
        except BaseException:
            self.cleanup()
            raise
        return self

    def _start_x(self):
        r, w = os.pipe()
        try:
            self.x_server = self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0",
                                        f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                                       "xvfb.log", pass_fds=(w,))
        finally:
            os.close(w)
        got = b""
        deadline = time.monotonic() + 60
        try:
            while not got.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([r], [], [], left)[0]:
                    raise TimedOut("Xvfb did not report its display number")
                chunk = os.read(r, 64)
                if not chunk:
                    raise RuntimeError("Xvfb ended without a display: " + self.log("xvfb.log"))
                got += chunk
        finally:
            os.close(r)
        self.display = ":" + got.decode().strip()
        _watchman.x_server(self.display[1:], self.x_server.pid)

    def _start_wm(self):
        self.spawn(["openbox", "--sm-disable"], "openbox.log")
        wait_until(lambda: b"window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                               self.env(), check=False).stdout,
                   60, "openbox to manage the screen")

    def _start_pulse(self):
        pa = os.path.join(self.root, "null.pa")
        with open(pa, "w") as f:
            f.write(f"load-module module-native-protocol-unix socket={self.pulse_socket} auth-anonymous=1\n"
                    "load-module module-null-sink sink_name=rec\n"
                    "set-default-sink rec\n")
        os.makedirs(os.path.dirname(self.pulse_socket), mode=0o700, exist_ok=True)
        env = self.env()
        env.pop("DISPLAY", None)
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                    "--disallow-exit", "--use-pid-file=no", "-F", pa], "pulseaudio.log", env=env)
        wait_until(lambda: b"Default Sink: rec\n" in run(["pactl", "info"], env, check=False).stdout,
                   60, "PulseAudio to answer with its null sink")

    def record(self):
        """Starts recording the sink; the recording grows until stop()."""
        path = os.path.join(self.root, f"rec{next(_numbers)}.raw")
        out = open(path, "wb")
        p = subprocess.Popen(["parec", "--device=rec.monitor", "--format=s16le", f"--rate={RATE}",
                              "--channels=1", "--latency-msec=20"], env=self.env(),
                             stdout=out, stderr=subprocess.DEVNULL, start_new_session=True)
        out.close()
        self.procs.append(p)
        _watchman.group(p.pid)
        rec = Recording(path)

        def started():
            if p.poll() is not None:
                raise RuntimeError(f"parec ended ({p.returncode})")
            return rec.seconds() > 0.1

        wait_until(started, 60, "the recording to start")
        return rec

    def log(self, name):
        try:
            with open(os.path.join(self.logs, name), "rb") as f:
                return f.read().decode(errors="replace")[-4000:]
        except OSError:
            return ""

    def stop(self):
        for p in reversed(self.procs):
            end_group(p)
        self.procs = []
        if self.display and self.x_server.returncode == -signal.SIGKILL:
            remove_x_leftovers(self.display[1:], self.x_server.pid)

    def cleanup(self):
        self.stop()
        if self.cleaned:
            return
        if ARTIFACTS and os.path.isdir(self.logs):
            shutil.copytree(self.logs, os.path.join(self.artifacts, "logs"), dirs_exist_ok=True)
        shutil.rmtree(self.root, ignore_errors=True)
        _watchman.removed(self.root)
        self.cleaned = True

    # ---- X ----

    def x(self, *args, check=True):
        return run(list(args), self.env(), check=check).stdout.decode(errors="replace")

    def windows(self, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--class", "olvarin"]
        return [int(w) for w in self.x(*args, check=False).split()]

    def windows_named(self, title):
        return [int(w) for w in self.x("xdotool", "search", "--onlyvisible", "--name", title,
                                       check=False).split()]

    def info(self, wid):
        """Position, size and map state of a window, or None once it is gone."""
        p = run(["xwininfo", "-id", str(wid)], self.env(), check=False)
        if p.returncode != 0:
            return None
        fields = {}
        for line in p.stdout.decode(errors="replace").splitlines():
            if ":" in line:
                k, _, v = line.strip().partition(":")
                fields[k.strip()] = v.strip()
        try:
            return {"x": int(fields["Absolute upper-left X"]), "y": int(fields["Absolute upper-left Y"]),
                    "w": int(fields["Width"]), "h": int(fields["Height"]),
                    "viewable": fields.get("Map State") == "IsViewable"}
        except KeyError:
            return None

    def main_windows(self):
        """The shown program windows of the main window's size."""
        out = []
        for wid in self.windows():
            i = self.info(wid)
            if i and i["viewable"] and (i["w"], i["h"]) == (WIDTH, HEIGHT):
                out.append(wid)
        return out

    def wait_main_window(self, timeout=90):
        ids = wait_until(self.main_windows, timeout, "the program's 712x557 window")
        return ids[0]

    def wait_painted(self, wid, label=None, timeout=30):
        """The window's first picture: it may be mapped a moment before it is painted."""
        def painted():
            s = self.window_shot(wid)
            return len(s.colours()) > 50 and s

        s = wait_until(painted, timeout, "the window's first paint", poll=0.1)
        if label:
            s.save_png(os.path.join(self.artifacts, label + ".png"))
        return s

    def watch_clients(self):
        """Starts noting every window openbox manages from now on."""
        return ClientWatch(self)

    def prop(self, wid, name):
        return self.x("xprop", "-id", str(wid), name, check=False)

    def mark(self, value):
        self.x("xprop", "-root", "-f", "_E2E_MARK", "8s", "-set", "_E2E_MARK", value)

    def shot(self, label=None):
        raw = run(["import", "-display", self.display, "-window", "root", "-depth", "8", "ppm:-"],
                  self.env()).stdout
        s = Shot.from_ppm(raw)
        if label:
            s.save_png(os.path.join(self.artifacts, label + ".png"))
        return s

    def window_shot(self, wid, label=None):
        i = self.info(wid)
        if not i:
            raise AssertionError(f"window {wid:#x} is gone")
        s = self.shot().crop(i["x"], i["y"], i["w"], i["h"])
        if label:
            s.save_png(os.path.join(self.artifacts, label + ".png"))
        return s

    def pointer(self, x, y):
        self.x("xdotool", "mousemove", "--sync", str(x), str(y))

    def click_at(self, wid, x, y):
        """Clicks window coordinates (x, y)."""
        i = self.info(wid)
        if not i:
            raise AssertionError(f"window {wid:#x} is gone")
        self.pointer(i["x"] + x, i["y"] + y)
        self.x("xdotool", "click", "1")


class ClientWatch:
    """Every change of the root's client list, so that a window shown even
    for an instant is seen: openbox lists each window it manages."""

    def __init__(self, desktop):
        self.desktop = desktop
        name = f"clients{next(_numbers)}.log"
        self.path = os.path.join(desktop.logs, name)
        # xprop looks the names up once, as it starts: an atom made later is
        # "no such atom" to it for good.
        desktop.mark(unique_mark())
        self.proc = desktop.spawn(["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_CLIENT_LIST", "_E2E_MARK"],
                                  name)
        # It first prints the values it found; a mark set after that is news to it.
        wait_until(self._started, 60, "the client list watcher to start")
        self.sync()
        self.before = self.clients()

    def _started(self):
        self._check()
        lines = self.text().splitlines()
        return all(any(line.startswith(atom) for line in lines) for atom in ("_NET_CLIENT_LIST", "_E2E_MARK"))

    def _check(self):
        if self.proc.poll() is not None:
            raise RuntimeError(f"the client list watcher ended: {self.text()}")

    def sync(self):
        """Returns once the watcher has reported everything that happened before."""
        mark = unique_mark()

        def seen():
            if f'"{mark}"' in self.text():
                return True
            self._check()
            # Set again each time: a change made before the watcher listened is lost.
            self.desktop.mark(mark)
            return False

        wait_until(seen, 60, "the client list watcher", poll=0.2)

    def text(self):
        with open(self.path, errors="replace") as f:
            return f.read()

    def clients(self):
        """Every window id listed at some time."""
        ids = set()
        for line in self.text().splitlines():
            if line.startswith("_NET_CLIENT_LIST") and "#" in line:
                ids.update(int(w.strip(), 16) for w in line.split("#", 1)[1].split(",") if w.strip())
        return ids

    def new(self):
        self.sync()
        return self.clients() - self.before


def end_group(p, grace=10):
    if p.poll() is None:
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(p.pid, sig)
            except ProcessLookupError:
                pass
            try:
                p.wait(grace)
                break
            except subprocess.TimeoutExpired:
                continue
    _watchman.ended(p.pid)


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


# ---- lesson files ----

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
    """clip.DLL (500 Hz), other.DLL (1000 Hz), long.DLL (400 Hz, 60 s)."""
    run([fixture_maker(), shutil.which("ffmpeg") or "ffmpeg", outdir], os.environ, timeout=120)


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


# ---- the program's layout, in window coordinates ----

TOOLBAR_KEYS = ("exit", "about", "help", "site", "audio", "loading")  # right to left


def toolbar_button(key):
    """(x0, y0, x1, y1) of a toolbar button."""
    i = TOOLBAR_KEYS.index(key) + 1
    return (616 - 102 * i, 1, 616 - 102 * (i - 1), 53)


def centre(rect):
    x0, y0, x1, y1 = rect
    return ((x0 + x1) // 2, (y0 + y1) // 2)


CLICK_PICTURE = (496, 8, 694, 194)
LIST = (440, 72, 440 + 233, 72 + 277)
REPEAT_BOX = (408, 336, 408 + 17, 336 + 17)
PLAYER = (304, 368, 304 + 393, 368 + 97)
BACKGROUND_SPOT = (100, 300)


def region(shot, rect):
    x0, y0, x1, y1 = rect
    return shot.crop(x0, y0, x1 - x0, y1 - y0)


def still(desktop, wid, timeout, what):
    """The window once three shots in a row are equal."""
    seen = []

    def settled():
        seen.append(desktop.window_shot(wid))
        return len(seen) >= 3 and seen[-1].data == seen[-2].data == seen[-3].data and seen[-1]

    return wait_until(settled, timeout, what, poll=0.1)


MIDDLE = (330, 60, 376, 520)  # where the two halves meet


class Loading:
    """Watches the loading screen from its first picture: the closed halves,
    the panel they uncover, the click picture at rest on it."""

    def __init__(self, desktop, wid):
        d = desktop
        self.closed = d.wait_painted(wid, "loading-closed")
        wait_until(lambda: differing(region(d.window_shot(wid), MIDDLE), region(self.closed, MIDDLE)) > 0.05,
                   40, "the loading screen's halves to part")
        self.panel = still(d, wid, 40, "the halves to leave the panel")
        self.panel.save_png(os.path.join(d.artifacts, "loading-panel.png"))
        wait_until(lambda: differing(region(d.window_shot(wid), CLICK_PICTURE),
                                     region(self.panel, CLICK_PICTURE)) > 0.02,
                   40, "the click picture to come in")
        self.rest = still(d, wid, 40, "the click picture to come to rest")
        self.rest.save_png(os.path.join(d.artifacts, "loading-rest.png"))


def wait_changed(desktop, wid, rect, reference, what, at_least=0.01):
    """The region once it differs from reference."""
    def now():
        r = region(desktop.window_shot(wid), rect)
        return r if differing(r, reference) >= at_least else None

    return wait_until(now, 30, what)


def open_lesson_view(desktop, wid):
    """Clicks the resting click picture; returns once the lesson list shows."""
    before = region(desktop.window_shot(wid), LIST)
    desktop.click_at(wid, *centre(CLICK_PICTURE))
    wait_until(lambda: differing(region(desktop.window_shot(wid), LIST), before) > 0.3,
               60, "the lesson list to show")
    return desktop.window_shot(wid, "lesson-view")


# ---- running a scenario file ----

class Terminated(KeyboardInterrupt):
    """SIGTERM or SIGHUP: unlike SystemExit, unittest lets it end the run."""


def _terminate(signum, frame):
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, signal.SIG_IGN)  # the clean-up is not cut short again
    raise Terminated(signal.Signals(signum).name)


class DesktopTest(unittest.TestCase):
    """A test class sharing one desktop among its tests."""

    desktop = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(cls.__name__).start()

    @classmethod
    def tearDownClass(cls):
        if cls.desktop:
            cls.desktop.cleanup()


def needed(step):
    """Marks a scenario step the later steps build on."""
    step.needed = True
    return step


class Scenario(DesktopTest):
    """Steps of one program run, in name order; when a needed step fails the
    later ones are skipped, as they would only fail for the same reason."""

    failed_step = None

    def setUp(self):
        if type(self).failed_step:
            self.skipTest(f"follows {type(self).failed_step}, which failed")

    def run(self, result=None):
        result = result or self.defaultTestResult()
        before = len(result.failures) + len(result.errors)
        super().run(result)
        step = getattr(self, self._testMethodName)
        if getattr(step, "needed", False) and len(result.failures) + len(result.errors) > before:
            type(self).failed_step = self._testMethodName
        return result


class ProgramScenario(Scenario):
    """A scenario around one copy of the program on a desktop of its own."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            cls.prepare()
            cls.program = Program(cls.desktop)
            cls.wid = cls.desktop.wait_main_window()
        except BaseException:
            cls.desktop.cleanup()
            raise

    @classmethod
    def prepare(cls):
        """What has to be in place before the program starts."""

    def shot(self, label=None):
        return self.desktop.window_shot(self.wid, label)

    def changed(self, rect, reference, what, at_least=0.01):
        return wait_changed(self.desktop, self.wid, rect, reference, what, at_least)


def main():
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, _terminate)
    name = os.path.basename(sys.argv[0])
    try:
        result = unittest.main(exit=False, verbosity=2).result
    except Terminated as e:
        _clean_all()
        print(f"==== E2E {name}: ENDED by {e} ====", flush=True)
        sys.exit(143)
    skipped_all = len(result.skipped) >= max(1, result.testsRun)
    if not result.wasSuccessful() or (result.testsRun == 0 and not result.skipped):
        verdict, code = "FAILED", 1
    elif skipped_all:
        verdict, code = "SKIPPED", 77
    else:
        verdict, code = "PASSED", 0
    print(f"==== E2E {name}: {verdict} ({result.testsRun} run, {len(result.failures)} failed, "
          f"{len(result.errors)} errors, {len(result.skipped)} skipped) ====", flush=True)
    sys.exit(code)
