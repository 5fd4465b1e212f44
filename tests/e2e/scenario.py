"""Test classes around a desktop and a copy of the program, and running a
scenario file."""

import os
import signal
import sys
import unittest

from desktop import Desktop, clean_all
from layout import wait_changed
from program import Program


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
        clean_all()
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
