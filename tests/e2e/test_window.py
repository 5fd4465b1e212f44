"""The window: moved by dragging, minimised, widened by the help panel; the
about panel and the site button hand their addresses to the desktop."""

import os

from layout import BACKGROUND_SPOT, HEIGHT, LIST, WIDTH, Loading, centre, open_lesson_view, region, toolbar_button
from pictures import differing
from processes import TimedOut, wait_until
from scenario import ProgramScenario, main, needed

SITE_HOME = f"http://{os.environ['OLVARIN_SITE_HOST']}/"
SITE_PAGE = f"http://{os.environ['OLVARIN_SITE_HOST']}/subject2.asp?lang=ar&parent_id=599&sub_id=9347"
ABOUT_LINK = (240, 296, 240 + 171, 296 + 119)
ABOUT_CLOSE = (8, 464, 8 + 120, 464 + 52)
HELP_STOP = (722, 410, 771, 451)
HELP_CLOSE = (722, 482, 771, 523)
MINIMISE_ICON = (648, 8, 664, 24)


class Window(ProgramScenario):
    def place(self):
        i = self.desktop.info(self.wid)
        return (i["x"], i["y"])

    def wait_place(self, want, what):
        try:
            wait_until(lambda: self.place() == want, 10, what)
            return
        except TimedOut:
            pass
        self.fail(f"after {what} the window is at {self.place()}, not {want}")

    def drag(self, spot, dx, dy):
        d = self.desktop
        x, y = self.place()
        d.pointer(x + spot[0], y + spot[1])
        d.x("xdotool", "mousedown", "1")
        try:
            for k in range(1, 5):
                d.pointer(x + spot[0] + dx * k // 4, y + spot[1] + dy * k // 4)
        finally:
            d.x("xdotool", "mouseup", "1")

    def opened(self):
        try:
            with open(self.desktop.opened) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    @needed
    def test_1_loading_screen_comes_to_rest(self):
        Loading(self.desktop, self.wid)

    def test_2_drag_the_loading_screen(self):
        start = self.place()
        self.drag(BACKGROUND_SPOT, 60, 40)
        self.wait_place((start[0] + 60, start[1] + 40), "the loading screen's drag")

    def test_3_no_move_without_the_button(self):
        d = self.desktop
        start = self.place()
        d.pointer(start[0] + 100, start[1] + 300)
        d.pointer(start[0] + 150, start[1] + 330)
        # A drag that follows shows what the bare move did: nothing.
        self.drag((150, 330), -30, -20)
        self.wait_place((start[0] - 30, start[1] - 20), "the drag after a bare move")

    @needed
    def test_4_lesson_view_opens(self):
        open_lesson_view(self.desktop, self.wid)

    def test_5_drag_the_lesson_view_background(self):
        # Below the picture beside the list and left of the repeat box's text:
        # the background itself.
        for spot in ((200, 380), (20, 480)):
            with self.subTest(spot=spot):
                start = self.place()
                self.drag(spot, -50, 25)
                self.wait_place((start[0] - 50, start[1] + 25), f"the drag from {spot}")

    def widths_until(self, width, what):
        """Every width the window passes through on its way to width."""
        seen = []

        def arrived():
            w = self.desktop.info(self.wid)["w"]
            if not seen or seen[-1] != w:
                seen.append(w)
            return w == width

        wait_until(arrived, 10, what, poll=0.02)
        return seen

    def test_6_help_panel_widens_and_narrows(self):
        d = self.desktop
        before = region(self.shot(), LIST)
        d.click_at(self.wid, *centre(toolbar_button("help")))
        # Step by step, not at one go.
        self.assertGreater(len(self.widths_until(802, "the window to widen to 802")), 3)
        self.assertEqual(d.info(self.wid)["h"], HEIGHT)
        wide = self.shot("help")
        for name, rect in (("stop", HELP_STOP), ("close", HELP_CLOSE)):
            self.assertGreater(len(region(wide, rect).colours()), 4, f"the help panel's {name} button is blank")
        d.click_at(self.wid, *centre(HELP_CLOSE))
        self.assertGreater(len(self.widths_until(WIDTH, "the window to narrow to 712")), 3)
        wait_until(lambda: differing(region(self.shot(), LIST), before) < 0.01, 10,
                   "the help panel to leave the lesson list")

    def test_7_about_panel_link_and_close(self):
        d = self.desktop
        view = self.shot()
        d.click_at(self.wid, *centre(toolbar_button("about")))
        wait_until(lambda: differing(self.shot(), view) > 0.5, 10, "the about panel to cover the window")
        self.shot("about")
        d.click_at(self.wid, *centre(ABOUT_LINK))
        wait_until(lambda: SITE_PAGE in self.opened(), 15, "the about link to reach xdg-open")
        self.assertEqual(self.opened(), [SITE_PAGE])
        d.click_at(self.wid, *centre(ABOUT_CLOSE))
        wait_until(lambda: differing(region(self.shot(), LIST), region(view, LIST)) < 0.01, 10,
                   "the about panel to close")

    def test_8_site_button(self):
        self.desktop.click_at(self.wid, *centre(toolbar_button("site")))
        wait_until(lambda: SITE_HOME in self.opened(), 15, "the site button to reach xdg-open")
        self.assertEqual(self.opened()[-1], SITE_HOME)

    def test_9_minimise(self):
        self.desktop.click_at(self.wid, *centre(MINIMISE_ICON))
        wait_until(lambda: "Iconic" in self.desktop.prop(self.wid, "WM_STATE"), 10, "the window to be iconic")
        self.assertTrue(self.program.alive())


if __name__ == "__main__":
    main()
