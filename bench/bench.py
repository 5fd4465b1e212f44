#!/usr/bin/env python3
"""The whole-program benchmark's driver. bench/run.sh builds the program, its
floors and the X tools, then starts this; see bench/README.md.

Each program and floor runs on an X display of its own (Xvfb and openbox),
all at the same time, so that load from elsewhere on the machine falls on
both sides of every ratio. Every process is started in a session of its own
and ended by its id."""

import argparse
import array
import math
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

WIDTH, HEIGHT, WIDE = 712, 557, 802
PERIOD = 0.015625  # the desktop's timer tick

# Window coordinates in the program (see tests/e2e/harness.py).
CLICK_PICTURE = (684, 120)  # on the loading screen's click picture, right of where the list will be
FIRST_ROW = (560, 81)       # the list's first row: lesson 1, sdr.DLL
HELP_BUTTON = (361, 27)     # the toolbar's help button
HELP_CLOSE = (746, 502)     # the help panel's close button, window widened
LOADING_BUTTON = (55, 27)   # the toolbar's loading-screen command
# Areas the damage meter counts apart: the player's seek bar (between its
# time labels) and the credits strip.
AREAS = {"seek": (345, 405, 310, 22), "strip": (16, 496, 689, 17), "frames": (0, 0, 4096, 4096)}

# The loading screen's halves, in twips, for the repaint they need.
RIGHT_HALF = (5280, 5535)  # Picture4: Left, Width
LEFT_HALF = (0, 5295)      # Picture5
WINDOW_TWIPS = 10680
HALVES_HEIGHT = min(561, HEIGHT)

LESSON_DIR = ("WINDOWS", "system", "security")
LESSON_NAME = "sdr.DLL"

INTRO_NAME = "المقدمة.amr"
REC_RATE = 16000
LOUD = 1000  # first sample at or above this (of 32767) is where sound starts


class BenchError(Exception):
    pass


def log(*args):
    print("bench:", *args, file=sys.stderr, flush=True)


def sleep_until(t):
    d = t - time.monotonic()
    if d > 0:
        time.sleep(d)


def wait_for(what, timeout, condition, poll=0.05):
    deadline = time.monotonic() + timeout
    while True:
        v = condition()
        if v:
            return v
        if time.monotonic() > deadline:
            raise BenchError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(poll)


HZ = os.sysconf("SC_CLK_TCK")


def proc_cpu(pid):
    """User + system seconds of all the process's threads."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / HZ


def proc_status(pid, key, task=None):
    path = f"/proc/{pid}/task/{task}/status" if task else f"/proc/{pid}/status"
    with open(path) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    raise BenchError(f"no {key} in {path}")


def thread_wakes(pid):
    """Voluntary context switches of each thread: each is one time the thread
    went to sleep waiting, so one wake-up."""
    out = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return out
    for tid in tids:
        try:
            out[int(tid)] = proc_status(pid, "voluntary_ctxt_switches", tid)
        except (FileNotFoundError, ProcessLookupError, BenchError):
            pass
    return out


def has_open(pid, path):
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                if os.path.realpath(f"/proc/{pid}/fd/{fd}") == path:
                    return True
            except OSError:
                pass
    except OSError:
        pass
    return False


def spread(values):
    """(min, median, max) of a list, or Nones."""
    v = [x for x in values if x is not None]
    if not v:
        return (None, None, None)
    return (min(v), statistics.median(v), max(v))


def fmt(x, digits=2):
    if x is None:
        return "-"
    return f"{x:.{digits}f}"


def mib(kib):
    return None if kib is None else kib / 1024


# ---- processes ----

class Processes:
    def __init__(self, logs):
        self.logs = logs
        self.procs = []

    def start(self, args, log_name, env, stdin=subprocess.DEVNULL, stdout=None, stderr=None, **kw):
        out = open(os.path.join(self.logs, log_name), "ab")
        p = subprocess.Popen(args, env=env, stdin=stdin, stdout=stdout if stdout is not None else out,
                             stderr=stderr if stderr is not None else out, start_new_session=True, **kw)
        out.close()
        self.procs.append(p)
        return p

    def end(self, p, grace=5):
        if p in self.procs:
            self.procs.remove(p)
        if p.poll() is not None:
            return
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(p.pid, sig)
            except ProcessLookupError:
                pass
            try:
                p.wait(grace)
                return
            except subprocess.TimeoutExpired:
                continue

    def end_all(self):
        for p in reversed(list(self.procs)):
            self.end(p)


class Desktop:
    """One Xvfb display with openbox; programs on it get their own runtime folder."""

    def __init__(self, bench, number):
        self.bench, self.number = bench, number
        self.display = f":{number}"
        self.runtime = os.path.join(bench.work, f"run{number}")
        os.mkdir(self.runtime, 0o700)

    def env(self):
        e = dict(self.bench.base_env)
        e["DISPLAY"] = self.display
        e["XDG_RUNTIME_DIR"] = self.runtime  # the program's single-instance lock lives here
        return e

    def start(self):
        n = self.number
        check_free([n])
        p = self.bench.procs
        p.start(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                f"xvfb{n}.log", self.env())
        wait_for(f"Xvfb on :{n}", 20, lambda: os.path.exists(f"/tmp/.X11-unix/X{n}") and self.x_answers())
        p.start(["openbox", "--sm-disable"], f"openbox{n}.log", self.env())
        wait_for(f"openbox on :{n}", 20,
                 lambda: b"window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout)
        return self

    def run(self, args, check=False):
        r = subprocess.run(args, env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        if check and r.returncode != 0:
            raise BenchError(f"{args[0]} failed: {r.stderr.decode(errors='replace')}")
        return r

    def x_answers(self):
        return self.run(["xprop", "-root", "-len", "1", "_NET_SUPPORTED"]).returncode == 0

    def xdotool(self, *commands):
        """Hands commands to one xdotool that reads them as they come, so a
        click lands within a millisecond or so of being asked for."""
        if not getattr(self, "xdo", None):
            self.xdo = self.bench.procs.start(["xdotool", "-"], f"xdotool{self.number}.log", self.env(),
                                              stdin=subprocess.PIPE)
        self.xdo.stdin.write("".join(c + "\n" for c in commands).encode())
        self.xdo.stdin.flush()

    def point(self, win, x, y):
        self.xdotool(f"mousemove --window {win} {x} {y}")

    def click(self, win=None, x=None, y=None):
        """Clicks at (x, y) in the window, or where the pointer is."""
        if win is not None:
            self.point(win, x, y)
        # Then away from the window, so no hover or tooltip follows the click.
        self.xdotool("click 1", "mousemove 0 0")

    def width(self, win):
        r = self.run(["xdotool", "getwindowgeometry", str(win)])
        for line in r.stdout.decode().splitlines():
            if "Geometry:" in line:
                return int(line.split()[-1].split("x")[0])
        return None


def check_free(numbers):
    for n in numbers:
        if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
            raise BenchError(f"display :{n} is in use; choose free ones with --display N "
                             f"(or OLVARIN_BENCH_DISPLAY)")


class Meter:
    """The damage meter on one window."""

    def __init__(self, bench, desktop, win, name):
        args = [bench.tool("xdmeter"), str(win)] + [f"{k}={x},{y},{w},{h}" for k, (x, y, w, h) in AREAS.items()]
        self.proc = bench.procs.start(args, f"xdmeter-{name}.log", desktop.env(), stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE)
        self.read()  # the window's first report covers all of it; totals count from here

    def read(self):
        self.proc.stdin.write(b"\n")
        self.proc.stdin.flush()
        if not select.select([self.proc.stdout], [], [], 10)[0]:
            raise BenchError("the damage meter did not answer")
        line = self.proc.stdout.readline().decode().split()
        if len(line) < 3:
            raise BenchError("the damage meter ended (is the window gone?)")
        out = {"t": float(line[0]), "px": int(line[1]), "rects": int(line[2])}
        for i in range(3, len(line), 3):
            conv = float if line[i] == "phase" else int  # phase COS SIN; else NAME COUNT PIXELS
            out[line[i]] = (conv(line[i + 1]), conv(line[i + 2]))
        return out


class LoopCounter:
    """How often the GUI thread's event loop waits: each poll (or ppoll) the
    thread enters with a finite, non-zero time-out, counted by the kernel's
    syscall tracepoints through perf. X round trips and other short waits
    inside a paint do not count; a wait cut short by an event does."""

    EVENTS = ["-e", "syscalls:sys_enter_poll", "--filter", "timeout_msecs > 0 && timeout_msecs < 0xffffffff",
              "-e", "syscalls:sys_enter_ppoll", "--filter", "tsp != 0"]

    def __init__(self, bench, tid, name):
        self.total = 0
        self.lock = threading.Lock()
        self.proc = bench.procs.start(["perf", "stat", "-x,", "-I", "20"] + self.EVENTS + ["-t", str(tid)],
                                      f"perf-{name}.log", None, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        threading.Thread(target=self._read, daemon=True).start()

    @staticmethod
    def available():
        try:
            r = subprocess.run(["perf", "stat", "-x,"] + LoopCounter.EVENTS + ["--", "true"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            return False
        return r.returncode == 0 and b"not supported" not in r.stderr and b"<not" not in r.stderr

    def _read(self):
        for line in self.proc.stderr:
            f = line.decode(errors="replace").split(",")
            if len(f) > 3 and f[3].startswith("syscalls:") and f[1].strip().isdigit():
                with self.lock:
                    self.total += int(f[1])

    def read(self):
        with self.lock:
            return self.total


class Watched:
    """A program started by firstframe, which reports its first drawn frame."""

    def __init__(self, bench, desktop, args, name, stdin=False, meter=False, wait=True):
        self.bench, self.desktop, self.name = bench, desktop, name
        self.proc = bench.procs.start([bench.tool("firstframe"), str(WIDTH), str(HEIGHT)] + args,
                                      f"{name}.log", desktop.env(),
                                      stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                      stdout=subprocess.PIPE)
        self.meter = self.loop = None
        self.wants_meter = meter
        if wait:
            self.wait()

    def wait(self):
        """Returns once the first frame is drawn."""
        bench, desktop, name = self.bench, self.desktop, self.name
        if not select.select([self.proc.stdout], [], [], 60)[0]:
            raise BenchError(f"{name} did not draw its window within 60 s")
        line = self.proc.stdout.readline().decode().split()
        if len(line) != 4:
            raise BenchError(f"{name} ended before drawing (see {name}.log)")
        self.ms, self.pid, self.win, self.start = float(line[0]), int(line[1]), int(line[2]), float(line[3])
        self.t0 = self.start + self.ms / 1000
        self.meter = Meter(bench, desktop, self.win, name) if self.wants_meter else None
        self.loop = LoopCounter(bench, self.pid, name) if self.wants_meter and bench.perf else None
        return self

    def command(self, text):
        self.proc.stdin.write(text.encode() + b"\n")
        self.proc.stdin.flush()

    def click(self, x, y):
        self.desktop.click(self.win, x, y)

    def point(self, x, y):
        self.desktop.point(self.win, x, y)

    def snapshot(self):
        return Snapshot(self.pid, self.meter, self.loop)

    def stop(self):
        if self.loop:
            self.bench.procs.end(self.loop.proc)
        if self.meter:
            self.bench.procs.end(self.meter.proc)
        self.bench.procs.end(self.proc)


class Snapshot:
    def __init__(self, pid, meter=None, loop=None):
        self.t = time.monotonic()
        self.loop = loop.read() if loop else None
        self.cpu = proc_cpu(pid)
        self.hwm = proc_status(pid, "VmHWM")
        self.rss = proc_status(pid, "VmRSS")
        self.wakes = thread_wakes(pid)
        self.gui = self.wakes.get(pid, 0)
        self.damage = meter.read() if meter else None


def stage(a, b, end=None):
    """What happened between two snapshots, per second; `end`, when given,
    is when the stage's drawing ended, a little before b was taken."""
    dt = (end or b.t) - a.t
    out = {"seconds": dt, "cpu": b.cpu - a.cpu, "cpu_pct": 100 * (b.cpu - a.cpu) / dt,
           "loop_wakes": None if a.loop is None else (b.loop - a.loop) / dt,
           "gui_wakes": (b.gui - a.gui) / dt,
           "all_wakes": sum(n - a.wakes.get(tid, 0) for tid, n in b.wakes.items()) / dt,
           "hwm": b.hwm, "rss": b.rss}
    if a.damage and b.damage:
        ddt = (end or b.damage["t"]) - a.damage["t"]
        out["mpx"] = (b.damage["px"] - a.damage["px"]) / ddt / 1e6
        for k in AREAS:
            out[k + "_repaints"] = (b.damage[k][0] - a.damage[k][0]) / ddt
            out[k + "_mpx"] = (b.damage[k][1] - a.damage[k][1]) / ddt / 1e6
        out["phase"] = phase(a.damage, b.damage)
        out["up_mpx"] = (b.damage["uploads"][0] - a.damage["uploads"][0]) / ddt / 1e6
        out["copy_mpx"] = (b.damage["copies"][0] - a.damage["copies"][0]) / ddt / 1e6
    return out


def phase(a, b):
    """Where in the timer period the frames drawn between two meter readings
    fell, in seconds from a multiple of the period on CLOCK_MONOTONIC, and how
    tightly (1: all at one phase); None when nothing was drawn."""
    c = b["phase"][0] - a["phase"][0]
    s = b["phase"][1] - a["phase"][1]
    n = b["frames"][0] - a["frames"][0]
    if n <= 0:
        return None
    return (math.atan2(s, c) / (2 * math.pi) % 1 * PERIOD, math.hypot(c, s) / n)


class Recorder:
    """What the null sink plays, with each sample's time on CLOCK_MONOTONIC."""

    def __init__(self, bench, env):
        self.proc = bench.procs.start(["parec", "--device=bench.monitor", "--format=s16le", f"--rate={REC_RATE}",
                                       "--channels=1", "--latency-msec=10", "--raw"], "parec.log", env,
                                      stdout=subprocess.PIPE)
        self.data = bytearray()
        self.base = None  # monotonic time of sample 0: the least delayed read gives it
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        wait_for("the recording to start", 20, lambda: len(self.data) > REC_RATE // 5)

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 4096)
            now = time.monotonic()
            if not chunk:
                return
            with self.lock:
                self.data += chunk
                base = now - len(self.data) // 2 / REC_RATE
                self.base = base if self.base is None else min(self.base, base)

    def samples(self):
        with self.lock:
            a = array.array("h")
            a.frombytes(bytes(self.data[:len(self.data) // 2 * 2]))
            return a, self.base

    def first_sound_after(self, t, until):
        """Time of the first loud sample between t and until, or None."""
        s, base = self.samples()
        first = max(0, int((t - base) * REC_RATE))
        last = min(len(s), int((until - base) * REC_RATE))
        for i in range(first, last):
            if abs(s[i]) >= LOUD:
                return base + i / REC_RATE
        return None

    def quiet_since(self, seconds):
        s, base = self.samples()
        tail = s[-int(seconds * REC_RATE):]
        return all(abs(x) < LOUD for x in tail)


def lead_in(path):
    """Seconds of quiet at the head of an audio file, by the recording's own rule."""
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "s16le", "-ac", "1", "-ar", str(REC_RATE), "-"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    a = array.array("h")
    a.frombytes(r.stdout[:len(r.stdout) // 2 * 2])
    for i, x in enumerate(a):
        if abs(x) >= LOUD:
            return i / REC_RATE
    return 0.0


def halves_reference():
    """Pixels the halves' slide needs, in all: (on screen, painted, ticks).
    At each tick where a half moves by a whole pixel, the screen changes over
    its place before and after the move; of that, only what the half uncovers
    or newly covers must be painted, the rest can be moved. Inside the window
    only, and both halves of one tick joined."""
    halves = [[RIGHT_HALF[0], RIGHT_HALF[1], 10], [LEFT_HALF[0], LEFT_HALF[1], -10]]  # left, width, step
    moving = [True, True]
    screen = painted = ticks = 0

    def covered(spans):
        spans = sorted((max(0, a), min(WIDTH, b)) for a, b in spans)
        total = end = 0
        for a, b in spans:
            a = max(a, end)
            if b > a:
                total += b - a
                end = b
        return total * HALVES_HEIGHT

    while any(moving):
        ticks += 1
        union, changed = [], []
        for i, (left, width, step) in enumerate(halves):
            if not moving[i]:
                continue
            before = lround(left / 15)
            going = left < WINDOW_TWIPS if step > 0 else left > -width
            left = left + step if going else -width
            moving[i] = going
            halves[i][0] = left
            after = lround(left / 15)
            if after == before:
                continue
            w = lround(width / 15)
            union += [(before, before + w), (after, after + w)]
            if abs(after - before) >= w:
                changed += [(before, before + w), (after, after + w)]
            else:  # what the move uncovers and what it newly covers
                changed += [(min(before, after), max(before, after)),
                            (min(before, after) + w, max(before, after) + w)]
        screen += covered(union)
        painted += covered(changed)
    return screen, painted, ticks


def lround(x):
    return int(x + 0.5) if x >= 0 else -int(-x + 0.5)


# ---- the bench ----

class Bench:
    def __init__(self, opts):
        self.opts = opts
        self.work = tempfile.mkdtemp(prefix="olvarin-bench.")
        self.logs = os.path.join(self.work, "logs")
        os.mkdir(self.logs)
        self.procs = Processes(self.logs)
        self.tools = opts.tools
        self.program = opts.program
        home = os.path.join(self.work, "home")
        os.makedirs(home)
        self.drive = os.path.join(self.work, "drive_c")
        self.lesson = os.path.realpath(os.path.join(self.drive, *LESSON_DIR, LESSON_NAME))
        os.makedirs(os.path.dirname(self.lesson))
        self.pulse_socket = os.path.join(self.work, "pulse.sock")
        self.base_env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "LANG": os.environ.get("LANG", "C.UTF-8"),
            "PULSE_SERVER": "unix:" + self.pulse_socket,
            "PULSE_RUNTIME_PATH": os.path.join(self.work, "pulse"),
            "OLVARIN_DRIVE_C": self.drive,
            "QT_QPA_PLATFORM": "xcb",
        }
        self.desktops = []
        self.results = {}
        self.perf = LoopCounter.available()
        if not self.perf:
            log("perf cannot count syscalls here: no event-loop wake-ups")

    def tool(self, name):
        return os.path.join(self.tools, name)

    def desktop(self, i):
        while len(self.desktops) <= i:
            self.desktops.append(Desktop(self, self.opts.display + len(self.desktops)).start())
        return self.desktops[i]

    def close(self):
        self.procs.end_all()
        if self.opts.keep:
            log(f"logs kept in {self.work}")
        else:
            subprocess.run(["rm", "-rf", self.work])

    # ---- set-up ----

    def prepare(self):
        seconds = 120 + 60 * self.opts.play_rounds
        log(f"making a {seconds} s lesson")
        r = subprocess.run([self.tool("make_lesson"), "ffmpeg", "--lesson", str(seconds), self.lesson],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if r.returncode:
            raise BenchError("could not make the lesson: " + r.stdout.decode(errors="replace"))
        env = dict(self.base_env)
        self.procs.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                          "-L", f"module-native-protocol-unix socket={self.pulse_socket} auth-anonymous=1",
                          "-L", "module-null-sink sink_name=bench"], "pulse.log", env)
        wait_for("PulseAudio", 20, lambda: subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                                                          stderr=subprocess.DEVNULL).returncode == 0)
        intro = os.path.join(os.path.dirname(self.program), INTRO_NAME)
        self.lead_in = lead_in(intro) if os.path.exists(intro) else 0.0

    def commands(self):
        picture = os.path.join(self.opts.assets, "Picture1.jpg")
        return {
            "program": [self.program],
            "bare": [self.tool("floor")],
            "bare_mpv": [self.tool("floor_mpv")],
            "strip": [self.tool("floor"), "--strip", picture],
            "play_strip": [self.tool("floor_mpv"), "--play", self.lesson, "--strip", picture],
        }

    # ---- start-up: first frame, memory, the introduction ----

    def startup(self, kinds):
        n = self.opts.rounds
        d = self.desktop(0)
        rec = Recorder(self, d.env())
        cmd = self.commands()
        rows = []
        for r in range(n):
            row = {}
            order = kinds[r % len(kinds):] + kinds[:r % len(kinds)]
            for kind in order:
                w = Watched(self, d, cmd[kind], f"startup-{kind}")
                sleep_until(w.t0 + 5)  # what start-up allocates settles: the window, fonts, pictures
                row[kind] = {"ms": w.ms, "hwm": proc_status(w.pid, "VmHWM")}
                if kind == "program":
                    sound = rec.first_sound_after(w.start, w.t0 + 5)
                    row[kind]["intro"] = None if sound is None else sound - w.start - self.lead_in
                w.stop()
                wait_for("the sink to go quiet", 10, lambda: rec.quiet_since(0.3))
            rows.append(row)
            log(f"start-up round {r + 1} of {n}: " +
                ", ".join(f"{k} {row[k]['ms']:.0f} ms" for k in kinds))
        self.procs.end(rec.proc)
        self.results["startup"] = rows

    # ---- one run of the program through its stages, beside its floors ----

    def session(self, floors, play_rounds, play_seconds):
        cmd = self.commands()
        dA, dB = self.desktop(0), self.desktop(1)
        log("program A (no help panel) and program B (help panel), side by side" +
            (", with the floors" if floors else ""))
        dF1 = self.desktop(2) if floors else None
        dF2 = self.desktop(3) if floors else None
        lanes = {"A": Watched(self, dA, cmd["program"], "program-A", meter=True, wait=False),
                 "B": Watched(self, dB, cmd["program"], "program-B", meter=True, wait=False)}
        if floors:
            lanes["F1"] = Watched(self, dF1, cmd["play_strip"], "floor-play-strip", stdin=True, meter=True,
                                  wait=False)
            lanes["F2"] = Watched(self, dF2, cmd["strip"], "floor-strip", stdin=True, meter=True, wait=False)
        for w in lanes.values():
            w.wait()
        A, B, F1, F2 = lanes["A"], lanes["B"], lanes.get("F1"), lanes.get("F2")
        t0 = A.t0
        res = {k: {} for k in lanes}
        res["meta"] = {"A_ms": A.ms, "B_ms": B.ms}

        def snap(names=None):
            return {k: lanes[k].snapshot() for k in (names or lanes)}

        def record(name, a, b, ends=None):
            for k in a:
                if k in b:
                    res[k][name] = stage(a[k], b[k], (ends or {}).get(k))

        def quiet(names, seconds, timeout, area="frames"):
            """Waits until nothing has been drawn (in `area`) for `seconds` in
            each lane; returns each lane's time of its last drawing."""
            last, seen = {}, {}
            deadline = time.monotonic() + timeout
            while True:
                now = time.monotonic()
                for k in names:
                    d = lanes[k].meter.read()
                    if seen.get(k) != d[area][0]:
                        seen[k], last[k] = d[area][0], d["t"]
                if all(now - last[k] >= seconds for k in names):
                    return last
                if now > deadline:
                    raise BenchError(f"the drawing did not stop within {timeout} s")
                time.sleep(0.05)

        # The loading screen: halves closed, then parting, then the click picture.
        sleep_until(t0 + 1.0)
        s1 = snap(["A", "B"])
        sleep_until(t0 + 5.5)
        s2 = snap(["A", "B"])
        record("loading, halves closed", s1, s2)
        sleep_until(t0 + 8.0)
        ends = quiet(["A", "B"], 0.4, timeout=15)
        record("loading, halves parting", s2, snap(["A", "B"]), ends)
        sleep_until(t0 + 16.5)
        s4 = snap(["A", "B"])
        sleep_until(t0 + 17.6)
        ends = quiet(["A", "B"], 0.5, timeout=30)
        record("loading, click picture slides in", s4, snap(["A", "B"]), ends)

        # The lesson view; the credits line starts with the click. B's click
        # is aimed midway between the ticks of the timers that count from the
        # window's creation (the phase of B's halves' frames), so that B's
        # credits line, and the help scroll that joins it, may tick apart
        # from them. (The program moves a timer whose tick comes a whole
        # period late to the time it came, as while a resize repaints all,
        # so where they end up is reported, not assumed.)
        A.point(*CLICK_PICTURE)
        B.point(*CLICK_PICTURE)
        time.sleep(0.2)
        T = time.monotonic()
        A.desktop.click()
        if floors:
            F1.command("strip")
            F2.command("strip")
        grid = res["B"]["loading, halves parting"].get("phase")
        sleep_until(T + 0.5)
        if grid:
            now = time.monotonic()
            sleep_until(now + (grid[0] + PERIOD / 2 - now) % PERIOD)
        B.desktop.click()
        sleep_until(T + 2.2)
        B.click(*HELP_BUTTON)
        wait_for("the help panel to widen the window", 10, lambda: dB.width(B.win) == WIDE, poll=0.02)
        sleep_until(T + 3.5)
        s6 = snap()
        sleep_until(T + 13.5)
        s7 = snap()
        record("credits", {k: v for k, v in s6.items() if k != "B"}, s7)
        record("help open, scrolling; credits", {"B": s6["B"]}, s7)
        res["help"] = {"hwm_A": s7["A"].hwm, "hwm_B": s7["B"].hwm, "rss_A_open": s7["A"].rss,
                       "rss_B_open": s7["B"].rss}
        B.click(*HELP_CLOSE)
        # The tick after the one that brings the width back hides the panel.
        hidden = PERIOD + wait_for("the help panel to close", 10,
                                   lambda: dB.width(B.win) == WIDTH and time.monotonic(), poll=0.01)
        samples = []
        while time.monotonic() < hidden + 1.6:
            samples.append((time.monotonic() - hidden, proc_status(B.pid, "VmRSS"), proc_status(A.pid, "VmRSS")))
            time.sleep(0.05)
        res["help"]["after_close"] = samples
        s8 = snap()
        sleep_until(T + 25.0)
        s9 = snap()
        record("credits, later", {k: v for k, v in s8.items() if k != "B"}, s9)
        record("help closed (its scroll runs on hidden); credits", {"B": s8["B"]}, s9)

        # The credits pass ends; then nothing moves in A (B's hidden scroll runs on).
        sleep_until(T + 30.0)
        quiet(["A", "B"], 0.5, 20, area="strip")
        s10 = snap(["A", "B"])
        time.sleep(4.0)
        s11 = snap(["A", "B"])
        record("lesson view, nothing moving", {"A": s10["A"]}, s11)
        record("help closed, its scroll alone", {"B": s10["B"]}, s11)

        # A minute after start the minute timer sets the credits line going
        # again, on the grid of the timers that count from the window's
        # creation. B opens the help panel once more, its scroll still
        # running. A chooses the toolbar's loading-screen command, which
        # shows nothing and sets no repaint going, at a moment midway between
        # that grid's ticks: 6 s later the halves cross the hidden loading
        # screen for about 25 s, two more 1 ms timers on a grid of their own
        # beside the credits line's, unless all timers share one grid.
        minute = t0 + 60.0
        if time.monotonic() > minute - 1:
            raise BenchError("the lesson view came too late for the minute timer's pass")
        sleep_until(minute + 0.3)
        A.point(*LOADING_BUTTON)
        sleep_until(minute + 0.5)
        B.click(*HELP_BUTTON)
        grid = res["A"]["loading, halves parting"].get("phase")
        if grid:
            now = time.monotonic()
            sleep_until(now + (grid[0] + PERIOD / 2 - now) % PERIOD)
        A.desktop.click()
        wait_for("the help panel to widen the window again", 10, lambda: dB.width(B.win) == WIDE, poll=0.02)
        sleep_until(minute + 1.5)
        s12 = snap()
        sleep_until(minute + 6.0)
        s13 = snap()
        record("credits, started by the minute timer", {k: v for k, v in s12.items() if k != "B"}, s13)
        sleep_until(minute + 7.5)
        s14 = snap(["A"])
        sleep_until(minute + 12.0)
        s15 = snap(["B"])
        record("help open again, scrolling; credits, started by the minute timer", {"B": s12["B"]}, s15)
        B.click(*HELP_CLOSE)  # the panel covers the list
        wait_for("the help panel to close again", 10, lambda: dB.width(B.win) == WIDTH, poll=0.02)
        sleep_until(minute + 17.5)
        record("credits, started by the minute timer; the halves again, hidden", s14, snap(["A"]))
        # The hidden halves take 1622 ticks; the lesson waits for them.
        sleep_until(minute + 31.5)
        if A.loop:
            def calm():
                a = A.loop.read()
                time.sleep(0.5)
                return (A.loop.read() - a) / 0.5 < 10
            wait_for("the hidden halves to stop", 30, calm, poll=0)

        # A lesson plays.
        L = time.monotonic()
        A.click(*FIRST_ROW)
        B.click(*FIRST_ROW)
        mpv = None
        if floors:
            F1.command("play")
            mpv = self.procs.start(["mpv", "--no-config", "--no-video", "--really-quiet", self.lesson],
                                   "mpv.log", dF2.env())
        for name, pid in (("A", A.pid), ("B", B.pid)) + ((("floor", F1.pid), ("mpv", mpv.pid)) if floors else ()):
            wait_for(f"the lesson to play in {name}", 15, lambda: has_open(pid, self.lesson))
        log("lesson playing")
        rounds = []
        series = []
        at = L + 5.0
        for r in range(play_rounds):
            sleep_until(at)
            a = snap()
            am = Snapshot(mpv.pid) if mpv else None
            for k in range(int(play_seconds // 10)):
                sleep_until(at + 10 * (k + 1) - 0.5)
                series.append((at + 10 * (k + 1) - L, proc_status(A.pid, "VmRSS"),
                               proc_status(F1.pid, "VmRSS") if floors else None))
            sleep_until(at + play_seconds)
            b = snap()
            bm = Snapshot(mpv.pid) if mpv else None
            rd = {k: stage(a[k], b[k]) for k in a}
            if mpv:
                rd["mpv"] = stage(am, bm)
            rounds.append(rd)
            log(f"playing round {r + 1} of {play_rounds}: program CPU {rd['A']['cpu']:.2f} s" +
                (f", floors {rd['mpv']['cpu'] + rd['F2']['cpu']:.2f} s and {rd['F1']['cpu']:.2f} s"
                 if floors else ""))
            at += play_seconds
        res["playing"] = rounds
        res["series"] = series
        res["end"] = {k: proc_status(w.pid, "VmHWM") for k, w in lanes.items()}
        for w in lanes.values():
            w.stop()
        if mpv:
            self.procs.end(mpv)
        self.results["session"] = res


# ---- the report ----

def table(header, rows, left=1):
    """A Markdown table; the first `left` columns are text, the rest figures."""
    out = ["| " + " | ".join(header) + " |",
           "|" + "|".join(" --- " if i < left else " ---: " for i in range(len(header))) + "|"]
    out += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
    return "\n".join(out)


def triple(values, digits=2):
    lo, mid, hi = spread(values)
    return [fmt(lo, digits), fmt(mid, digits), fmt(hi, digits)]


def session_report(s, goals):
    out = []
    lane_names = {"A": "program A", "B": "program B (help panel)", "F1": "floor: Qt + libmpv playing + strip",
                  "F2": "floor: Qt strip", "mpv": "floor: mpv command line"}
    order = ["loading, halves closed", "loading, halves parting", "loading, click picture slides in",
             "credits", "help open, scrolling; credits", "credits, later",
             "help closed (its scroll runs on hidden); credits", "lesson view, nothing moving",
             "help closed, its scroll alone", "credits, started by the minute timer",
             "help open again, scrolling; credits, started by the minute timer",
             "credits, started by the minute timer; the halves again, hidden"]
    rows = []

    def row(name, lane, st):
        rows.append([name, lane_names[lane], fmt(st["seconds"], 1), fmt(st["cpu_pct"], 1), fmt(st.get("mpx")),
                     fmt(st.get("up_mpx"), 3), fmt(st.get("frames_repaints"), 1), fmt(st.get("loop_wakes"), 1),
                     fmt(st["gui_wakes"], 1), fmt(st["all_wakes"], 1)])

    for name in order:
        for lane in ("A", "B", "F1", "F2"):
            if name in s.get(lane, {}):
                row(name, lane, s[lane][name])
    playing = s.get("playing", [])
    for lane in ("A", "B", "F1", "F2", "mpv"):
        vals = [r[lane] for r in playing if lane in r]
        if not vals:
            continue
        med = {k: (None if vals[0][k] is None else statistics.median(v[k] for v in vals)) for k in vals[0]}
        what = "lesson playing" + (", credits" if lane != "B" else ", credits, hidden help scroll")
        row(what + (f" (median of {len(vals)} rounds)" if len(vals) > 1 else ""), lane, med)
    out.append("\n### Stages, program and floors side by side\n")
    out.append(table(["stage", "process", "s", "CPU %", "screen Mpx/s", "painted Mpx/s", "frames/s",
                      "event-loop wake-ups/s", "GUI thread sleeps/s", "all threads' sleeps/s"], rows, left=2))

    phases = []
    for lane, name, what in (("A", "loading, halves parting", "A's halves"),
                             ("A", "credits, started by the minute timer", "A's credits started by the minute timer"),
                             ("B", "loading, halves parting", "B's halves"),
                             ("B", "help closed (its scroll runs on hidden); credits",
                              "B's credits started by the aimed click"),
                             ("B", "help open again, scrolling; credits, started by the minute timer",
                              "B's help scroll when opened again")):
        ph = s.get(lane, {}).get(name, {}).get("phase")
        if ph:
            phases.append(f"{what} {ph[0] * 1000:.1f} ms ({ph[1]:.2f})")
    if phases:
        out.append("\nWhere frames fall in the 15.625 ms period (and how tightly, 1 = all at one phase): " +
                   "; ".join(phases) + ".")

    halves = s["A"].get("loading, halves parting")
    ref = None
    if halves:
        screen_px, paint_px, ticks = halves_reference()
        ref = {"screen": screen_px / halves["seconds"] / 1e6, "painted": paint_px / halves["seconds"] / 1e6}
        out.append(f"\nThe halves' slide changes {screen_px / 1e6:.1f} Mpx on screen over its {ticks} ticks (each "
                   f"half's place before and after each whole-pixel move, inside the window), of which only "
                   f"{paint_px / 1e6:.2f} Mpx must be painted (the strips that change: what each move uncovers or "
                   f"newly covers; the rest can be moved). Over program A's slide of {halves['seconds']:.2f} s "
                   f"that is {ref['screen']:.2f} and {ref['painted']:.3f} Mpx/s.")

    if playing and "F1" in playing[0]:
        rows = []
        cpu_a = [r["A"]["cpu"] for r in playing]
        two = [r["mpv"]["cpu"] + r["F2"]["cpu"] for r in playing]
        one = [r["F1"]["cpu"] for r in playing]
        rows.append(["program (s)"] + triple(cpu_a))
        rows.append(["floor: mpv command line + Qt strip, two processes (s)"] + triple(two))
        rows.append(["ratio program / that floor"] + triple([a / b for a, b in zip(cpu_a, two)]))
        rows.append(["floor: one process, Qt + libmpv playing + strip (s)"] + triple(one))
        rows.append(["ratio program / that floor"] + triple([a / b for a, b in zip(cpu_a, one)]))
        rows.append(["credits strip drawn, program (Mpx/s)"] + triple([r["A"]["strip_mpx"] for r in playing], 3))
        rows.append(["strip drawn, Qt strip floor (Mpx/s)"] + triple([r["F2"]["strip_mpx"] for r in playing], 3))
        out.append(f"\n### CPU time over {playing[0]['A']['seconds']:.0f} s with a lesson playing and the "
                   f"credits line moving, {len(playing)} rounds, all at the same time\n")
        out.append(table(["measure", "min", "median", "max"], rows))

        end = s["end"]
        series = s.get("series", [])
        rows = [["peak memory at the end (MiB)", fmt(mib(end["A"]), 1), fmt(mib(end["F1"]), 1),
                 fmt(end["A"] / end["F1"]), "Qt + libmpv playing + strip"]]
        if series and series[-1][0] - series[0][0] >= 110:
            first = next(x for x in series if x[0] >= 60)
            last = series[-1]
            rows.append([f"RSS change, {first[0]:.0f} s to {last[0]:.0f} s of playing (MiB)",
                         f"{(last[1] - first[1]) / 1024:+.1f}", f"{(last[2] - first[2]) / 1024:+.1f}", "",
                         "same floor"])
        out.append("\n### Memory over the run\n")
        out.append(table(["measure", "program", "floor", "ratio", "floor is"], rows))
        if series:
            rss = [x[1] / 1024 for x in series]
            out.append(f"\nThe program's VmRSS, read every 10 s of playing, stayed between {min(rss):.1f} and "
                       f"{max(rss):.1f} MiB.")

    # The costs.
    help_stage = s["B"].get("help open, scrolling; credits")
    credits = s["A"].get("credits")
    h = s["help"]
    if help_stage:
        goals.append(("8", "help scroll, pixels painted (Mpx/s)", fmt(help_stage["up_mpx"], 3), "≤ 1.000",
                      help_stage["up_mpx"] <= 1.0, True))
    if halves:
        goals.append(("8", "loading halves, pixels painted (Mpx/s)", fmt(halves["up_mpx"], 3),
                      f"≤ {ref['painted']:.3f}, the strips that change", halves["up_mpx"] <= ref["painted"] * 1.05,
                      False))
    two = s["A"].get("credits, started by the minute timer; the halves again, hidden")
    one = s["A"].get("credits, started by the minute timer")
    if two and one and two.get("loop_wakes") is not None:
        bound = one["loop_wakes"] * 1.1
        goals.append(("9", "event-loop wake-ups/s, credits + the halves' two 1 ms timers on a grid apart",
                      fmt(two["loop_wakes"], 1),
                      f"≤ {bound:.1f}: the credits alone ({one['loop_wakes']:.1f}) + 10 %",
                      two["loop_wakes"] <= bound, False))
    if playing:
        seek = statistics.median(r["A"]["seek_repaints"] for r in playing)
        goals.append(("10", "seek bar repaints/s while playing", fmt(seek), "≤ 1.10", seek <= 1.1, False))
    peak = h["hwm_B"] / h["hwm_A"]
    goals.append(("11", f"peak memory, help open / without it ({mib(h['hwm_B']):.1f} / {mib(h['hwm_A']):.1f} MiB)",
                  fmt(peak, 3), "≤ 1.050", peak <= 1.05, True))
    after = h["after_close"]
    at1 = min(after, key=lambda x: abs(x[0] - 1.0))
    back = at1[1] / at1[2]
    goals.append(("11", f"RSS 1 s after the panel is hidden, B / A ({at1[1] / 1024:.1f} / {at1[2] / 1024:.1f} MiB)",
                  fmt(back, 3), "≤ 1.050", back <= 1.05, True))
    first_back = next((x[0] for x in after if x[1] <= 1.05 * x[2]), None)
    out.append(f"\nHelp panel memory: RSS with the panel open, B {h['rss_B_open'] / 1024:.1f} MiB, "
               f"A {h['rss_A_open'] / 1024:.1f} MiB; after it is hidden, B is within 1.05 x A " +
               (f"from {first_back:.2f} s" if first_back is not None else "at no time in 1.6 s") + ".")
    return out


def report(bench, opts):
    res = bench.results
    out = []
    goals = []
    startup = res.get("startup")
    if startup:
        kinds = list(startup[0].keys())
        names = {"program": "the program", "bare": "bare Qt window (Qt only)",
                 "bare_mpv": "bare Qt window + one initialised libmpv handle"}
        rows = []
        for k in kinds:
            rows.append([f"first frame (ms), {names[k]}"] + triple([r[k]["ms"] for r in startup], 1))
        for k in kinds:
            if k != "program":
                rows.append([f"ratio program / {names[k]}"] +
                            triple([r["program"]["ms"] / r[k]["ms"] for r in startup]))
        for k in kinds:
            rows.append([f"peak memory 5 s after the first frame (MiB), {names[k]}"] +
                        triple([mib(r[k]["hwm"]) for r in startup], 1))
        for k in kinds:
            if k != "program":
                rows.append([f"ratio program / {names[k]}"] +
                            triple([r["program"]["hwm"] / r[k]["hwm"] for r in startup]))
        rows.append(["introduction's sound starts (s after launch)"] +
                    triple([r["program"].get("intro") for r in startup], 3))
        out.append(f"### Start-up, {len(startup)} rounds (each round starts each kind once, in turn)\n")
        out.append(table(["measure", "min", "median", "max"], rows))
        ratios = [r["program"]["ms"] / r["bare"]["ms"] for r in startup]
        intro = [r["program"].get("intro") for r in startup]
        goals.append(("12", "first frame / bare Qt window, median", fmt(spread(ratios)[1]), "≤ 1.50",
                      spread(ratios)[1] is not None and spread(ratios)[1] <= 1.5, False))
        worst = spread(intro)[2]
        goals.append(("12", "introduction starts (s after launch), max", fmt(worst, 3), "≤ 0.300",
                      worst is not None and worst <= 0.3, False))

    s = res.get("session")
    if s:
        out += session_report(s, goals)
    if goals:
        goals.sort(key=lambda g: int(g[0]))
        out.append("\n### The costs\n")
        out.append(table(["item", "measure", "now", "goal", "met", "checked by --check"], left=2, rows=
                         [[g[0], g[1], g[2], g[3], "yes" if g[4] else "no", "yes" if g[5] else ""] for g in goals]))
    print("\n".join(out))
    failed = [g for g in goals if g[5] and not g[4]]
    return failed


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", required=True)
    ap.add_argument("--tools", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--display", type=int, default=int(os.environ.get("OLVARIN_BENCH_DISPLAY", "93")))
    ap.add_argument("--rounds", type=int, default=15)
    ap.add_argument("--play-rounds", type=int, default=9)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--costs", action="store_true")
    ap.add_argument("--check", action="store_true")
    ap.add_argument("--keep", action="store_true", default=bool(os.environ.get("OLVARIN_BENCH_KEEP")))
    opts = ap.parse_args()
    if opts.quick:
        opts.rounds, opts.play_rounds = min(opts.rounds, 5), 1

    bench = Bench(opts)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        check_free(range(opts.display, opts.display + (2 if opts.costs else 4)))
        bench.prepare()
        cores = os.cpu_count()
        load = os.getloadavg()[0]
        print(f"Olvarin benchmark, {time.strftime('%Y-%m-%d %H:%M')}, {cores} cores, load {load:.1f} at start, "
              f"program {opts.program}\n", flush=True)
        if opts.costs:
            bench.startup(["program", "bare"])
            bench.session(floors=False, play_rounds=1, play_seconds=20)
        else:
            bench.startup(["program", "bare", "bare_mpv"])
            bench.session(floors=True, play_rounds=opts.play_rounds, play_seconds=60)
        print(f"(load {os.getloadavg()[0]:.1f} at the end)\n")
        failed = report(bench, opts)
    except BenchError as e:
        log(str(e))
        return 1
    except KeyboardInterrupt:
        return 130
    finally:
        bench.close()
    if opts.check and failed:
        log("goals not met: " + "; ".join(g[1] for g in failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
