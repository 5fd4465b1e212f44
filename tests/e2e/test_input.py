"""What keys and clicks reach in the real window: nothing beneath the loading
screen or the about panel, the toolbar's buttons first in the tab order, and
the list's one row chosen by the left button only."""

from layout import CLICK_PICTURE, LIST, Loading, centre, open_lesson_view, region, toolbar_button
from pictures import differing
from processes import TimedOut, wait_until
from scenario import ProgramScenario, main, needed

QUESTION_TITLE = "رسالة تاكيد"
ABOUT_CLOSE = (8, 464, 8 + 120, 464 + 52)
ROW = 17  # the list's row height in pixels, near enough to aim at a row


def row_rect(r):
    top = LIST[1] + 2 + ROW * r
    return (LIST[0] + 20, top + 2, LIST[2] - 4, top + ROW - 2)


class Input(ProgramScenario):
    def keys(self, *names):
        d = self.desktop
        d.x("xdotool", "windowactivate", "--sync", str(self.wid), check=False)
        wait_until(lambda: d.x("xdotool", "getactivewindow", check=False).strip() == str(self.wid), 10,
                   "the window to take the keyboard")
        d.x("xdotool", "key", "--delay", "40", *names)

    def point(self, spot):
        i = self.desktop.info(self.wid)
        self.desktop.pointer(i["x"] + spot[0], i["y"] + spot[1])

    def asked(self):
        return self.desktop.windows_named(QUESTION_TITLE)

    @needed
    def test_1_loading_screen_comes_to_rest(self):
        type(self).loading = Loading(self.desktop, self.wid)

    def test_2_keys_reach_nothing_beneath_the_loading_screen(self):
        rest = region(type(self).loading.rest, CLICK_PICTURE)
        self.keys("space", "space", "Tab", "space", "Return", "Tab", "Tab", "space")
        # The pointer over the click picture frames it; the keys before it have been handled then.
        self.point(centre(CLICK_PICTURE))
        self.changed(CLICK_PICTURE, rest, "the click picture's hover frame", at_least=0.005)
        self.assertEqual(self.asked(), [], "a key beneath the loading screen asked to exit")
        self.assertTrue(self.program.alive())

    @needed
    def test_3_lesson_view_opens(self):
        open_lesson_view(self.desktop, self.wid)

    def test_4_keys_reach_nothing_beneath_the_about_panel(self):
        d = self.desktop
        view = self.shot()
        # The keyboard on the first button, exit; the mouse opens the about panel over it.
        self.keys("Tab")
        d.click_at(self.wid, *centre(toolbar_button("about")))
        wait_until(lambda: differing(self.shot(), view) > 0.5, 10, "the about panel to cover the window")
        self.keys("space", "Return", "Tab", "space")
        d.click_at(self.wid, *centre(ABOUT_CLOSE))
        try:
            wait_until(lambda: differing(region(self.shot(), LIST), region(view, LIST)) < 0.01, 10,
                       "the about panel to close")
        except TimedOut:
            self.assertEqual(self.asked(), [], "a key beneath the about panel asked to exit")
            raise
        self.assertEqual(self.asked(), [])

    def test_5_the_list_keeps_its_one_row(self):
        d = self.desktop
        before = self.shot()
        d.click_at(self.wid, *centre(row_rect(2)))
        self.changed(row_rect(2), region(before, row_rect(2)), "row 2 to show as chosen")
        # Neither the right button nor Ctrl on the chosen row moves it: the
        # Down key that follows goes from row 2 to row 3.
        self.point(centre(row_rect(5)))
        d.x("xdotool", "click", "3")
        self.point(centre(row_rect(2)))
        d.x("xdotool", "keydown", "ctrl", "click", "1", "keyup", "ctrl")
        self.keys("Down")
        self.changed(row_rect(3), region(before, row_rect(3)), "row 3 to show as chosen")
        now = self.shot("list-rows")
        for r in (0, 2, 5, 6):
            with self.subTest(row=r):
                self.assertLess(differing(region(now, row_rect(r)), region(before, row_rect(r))), 0.05,
                                f"row {r} looks chosen")


if __name__ == "__main__":
    main()
