"""Start-up: the window's place and look, and one copy at a time."""

from layout import HEIGHT, WIDTH
from processes import TimedOut, end_group, wait_until
from program import Program
from scenario import DesktopTest, main


class Startup(DesktopTest):
    def start(self, log):
        p = Program(self.desktop, log=log)
        self.addCleanup(end_group, p.proc)
        return p

    def test_first_copy_centred_and_a_second_stays_hidden(self):
        d = self.desktop
        first = self.start("first.log")
        wid = d.wait_main_window()
        info = d.info(wid)
        self.assertEqual((info["x"], info["y"], info["w"], info["h"]), (156, 106, WIDTH, HEIGHT))
        self.assertIn('"Olvarin"', d.prop(wid, "_NET_WM_NAME"))
        self.assertIn('"olvarin"', d.prop(wid, "WM_CLASS"))
        # openbox draws no frame round a window that asks for none.
        wait_until(lambda: "= 0, 0, 0, 0" in d.prop(wid, "_NET_FRAME_EXTENTS"), 30,
                   "openbox to give the window no frame")
        d.wait_painted(wid, "startup")

        watch = d.watch_clients()
        second = self.start("second.log")
        self.assertEqual(second.wait_exit(60), 0, second.output())
        self.assertEqual(watch.new(), set(), "the second copy showed a window")
        self.assertTrue(first.alive())
        self.assertEqual(d.main_windows(), [wid])

        first.kill9()
        wait_until(lambda: wid not in d.windows(), 60, "the killed copy's window to go")
        third = self.start("third.log")
        new = d.wait_main_window()
        self.assertIn(str(third.proc.pid), d.prop(new, "_NET_WM_PID"))

    def test_ten_copies_at_once_leave_one(self):
        d = self.desktop
        wait_until(lambda: not d.main_windows(), 60, "windows of earlier copies to go")
        watch = d.watch_clients()
        copies = [self.start(f"copy{i}.log") for i in range(10)]

        def nine_ended():
            return sum(c.proc.poll() is not None for c in copies) >= 9

        try:
            wait_until(nine_ended, 120, "nine of ten copies to end")
        except TimedOut:
            self.fail(f"{sum(c.alive() for c in copies)} of ten copies still run")
        running = [c for c in copies if c.alive()]
        self.assertEqual(len(running), 1, "copies still running")
        for c in copies:
            if c is not running[0]:
                self.assertEqual(c.proc.returncode, 0, c.output())
        wid = d.wait_main_window()
        # The survivor's own window, and no other ever shown.
        self.assertIn(str(running[0].proc.pid), d.prop(wid, "_NET_WM_PID"))
        self.assertEqual(watch.new(), {wid})


if __name__ == "__main__":
    main()
