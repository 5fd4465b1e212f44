"""The real program with a libmpv that will not start: the window comes up
and stays, the lesson view opens, and the player's rectangle says why."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from layout import PLAYER, Loading, open_lesson_view, region  # noqa: E402
from pictures import differing  # noqa: E402
from processes import end_group, wait_until  # noqa: E402
from program import Program  # noqa: E402
from scenario import DesktopTest, main  # noqa: E402

SHIM = os.environ.get("OLVARIN_FAILING_MPV", "")
WARNING = "olvarin.player: the player could not start"


class PlayerCannotStart(DesktopTest):
    def start(self, step):
        if not os.access(SHIM, os.R_OK):
            self.skipTest("no libmpv stand-in: set OLVARIN_FAILING_MPV")
        p = Program(self.desktop, log=f"{step}.log", LD_PRELOAD=SHIM, OLVARIN_FAIL_MPV_AT=step)
        self.addCleanup(end_group, p.proc)
        return p

    def test_window_and_lesson_view_without_a_player(self):
        d = self.desktop
        for step in ("initialize", "create"):
            with self.subTest(step=step):
                p = self.start(step)
                wid = d.wait_main_window()
                wait_until(lambda: WARNING in p.output(), 30, "the player's warning")
                if step == "create":
                    loading = Loading(d, wid)
                    view = open_lesson_view(d, wid)
                    self.assertGreater(differing(region(view, PLAYER), region(loading.rest, PLAYER)), 0.3,
                                       "the player's rectangle is not shown")
                    d.window_shot(wid, "no-player")
                self.assertTrue(p.alive(), p.output())
                self.assertNotIn("terminate", p.output())
                end_group(p.proc)
                wait_until(lambda: wid not in d.windows(), 20, "the window to go")


if __name__ == "__main__":
    main()
