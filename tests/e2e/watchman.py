"""Ends the process groups and removes the folders of a test process that is
killed before it can: ctest kills a test that runs too long, and every
process below it, with SIGKILL.

The watchman leaves that tree as it starts and learns of each group, folder
and X server through a pipe; when the test process's end of the pipe closes,
whatever it has not reported as done is cleared."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import time


def start_time(pid):
    """When the process started, which tells it from a later one given the
    same id; None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None
    return None if fields[0] in ("Z", "X") else fields[19]


class Watchman:
    """The test process's side: started at the first thing to look after."""

    def __init__(self):
        self.pipe = None

    def _tell(self, line):
        if self.pipe is None:
            r, w = os.pipe()  # neither end passes to other children
            try:
                subprocess.run([sys.executable, os.path.abspath(__file__)], stdin=r,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True, check=True)
            finally:
                os.close(r)
            self.pipe = os.fdopen(w, "w", buffering=1)
        self.pipe.write(line + "\n")

    def group(self, pid):
        """A process group led by pid, to end."""
        started = start_time(pid)
        if started:
            self._tell(f"group {pid} {started}")

    def ended(self, pid):
        if self.pipe:
            self._tell(f"ended {pid}")

    def folder(self, path):
        self._tell(f"folder {path}")

    def removed(self, path):
        if self.pipe:
            self._tell(f"removed {path}")

    def x_server(self, number, pid):
        """An X server whose lock and socket stay behind if it is killed."""
        self._tell(f"x {number} {pid}")


def remove_x_leftovers(number, pid):
    """Removes what the killed X server pid left of display number: its lock,
    if it made one, and its socket, once nothing answers there."""
    lock = f"/tmp/.X{number}-lock"
    try:
        with open(lock) as f:
            if int(f.read().strip() or 0) == pid:
                os.unlink(lock)
    except (OSError, ValueError):
        pass
    path = f"/tmp/.X11-unix/X{number}"
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        try:
            s.connect(path)
            return  # another server has the number now
        except ConnectionRefusedError:
            pass
        except OSError:
            return
    try:
        os.unlink(path)
    except OSError:
        pass


def _clear(groups, folders, x_servers):
    for sig in (signal.SIGTERM, signal.SIGKILL):
        live = [pid for pid, started in groups.items() if start_time(pid) == started]
        for pid in live:
            try:
                os.killpg(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + 10
        while live and time.monotonic() < deadline:
            time.sleep(0.1)
            live = [pid for pid in live if start_time(pid) == groups[pid]]
        if not live:
            break
    for number, pid in x_servers:
        if not start_time(pid):
            remove_x_leftovers(number, pid)
    for path in folders:
        # A process still closing may write a last file: try a few times.
        for _ in range(20):
            shutil.rmtree(path, ignore_errors=True)
            if not os.path.exists(path):
                break
            time.sleep(0.2)


def main():
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    groups, folders, x_servers = {}, [], []
    for line in sys.stdin:
        verb, _, arg = line.rstrip("\n").partition(" ")
        if verb == "group":
            pid, started = arg.split()
            groups[int(pid)] = started
        elif verb == "ended":
            groups.pop(int(arg), None)
        elif verb == "folder":
            folders.append(arg)
        elif verb == "removed" and arg in folders:
            folders.remove(arg)
        elif verb == "x":
            number, pid = arg.split()
            x_servers.append((number, int(pid)))
    _clear(groups, folders, x_servers)


if __name__ == "__main__":
    # Out of the test process's tree: the parent ends at once, the child is
    # handed to init.
    if os.fork():
        os._exit(0)
    main()
