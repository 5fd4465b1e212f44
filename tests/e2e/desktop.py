"""A private desktop: Xvfb with openbox and a PulseAudio null sink, the X
queries and input the tests need, and a watcher of the windows openbox
manages. Every folder it makes is removed at the end, even after a failure."""

import atexit
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from layout import HEIGHT, WIDTH
from pictures import Shot
from processes import TimedOut, end_group, next_number, run, unique_mark, wait_until, watchman
from sound import RATE, Recording
from watchman import remove_x_leftovers

ARTIFACTS = os.environ.get("OLVARIN_E2E_ARTIFACTS", "")
SCREEN = (1024, 768)

_desktops = []


@atexit.register
def clean_all():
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
        watchman.folder(self.root)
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
        watchman.group(p.pid)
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
        watchman.x_server(self.display[1:], self.x_server.pid)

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
        path = os.path.join(self.root, f"rec{next_number()}.raw")
        out = open(path, "wb")
        p = subprocess.Popen(["parec", "--device=rec.monitor", "--format=s16le", f"--rate={RATE}",
                              "--channels=1", "--latency-msec=20"], env=self.env(),
                             stdout=out, stderr=subprocess.DEVNULL, start_new_session=True)
        out.close()
        self.procs.append(p)
        watchman.group(p.pid)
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
        watchman.removed(self.root)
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
        name = f"clients{next_number()}.log"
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
