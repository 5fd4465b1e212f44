"""Commands and processes of the end-to-end tests, and waiting on them.

Every process is started in a session of its own and ended by its id; the
watchman ends them, too, if the test process is killed first."""

import itertools
import os
import signal
import subprocess
import time

from watchman import Watchman

watchman = Watchman()
_numbers = itertools.count(1)


class TimedOut(AssertionError):
    pass


def next_number():
    """Numbers for names that must not repeat within a test process."""
    return next(_numbers)


def unique_mark():
    """A value no other mark on any display takes: a leftover never passes for it."""
    return f"{os.getpid()}-{next_number()}-{os.urandom(4).hex()}"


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
        watchman.group(p.pid)
        try:
            out, err = p.communicate(timeout=timeout)
        finally:
            end_group(p)
    if check and p.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({p.returncode}): {err.decode(errors='replace')}")
    return subprocess.CompletedProcess(args, p.returncode, out, err)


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
    watchman.ended(p.pid)
