"""The toolbar's buttons, the running-time clock, the credits line, and
leaving through the exit button's question."""

from layout import TOOLBAR_KEYS, Loading, centre, open_lesson_view, region, toolbar_button
from pictures import differing, whitish
from processes import wait_until
from scenario import ProgramScenario, main, needed

CLOCK = (56, 445, 118, 464)
MINIMISE = (616, 0, 616 + 65, 41)
MINIMISE_ICON = (648, 8, 664, 24)
CREDITS = (16, 496, 16 + 689, 496 + 17)
QUESTION_TITLE = "رسالة تاكيد"


def dark(r, g, b):
    return max(r, g, b) < 110


def coloured(r, g, b):
    return max(r, g, b) - min(r, g, b) > 60


class Toolbar(ProgramScenario):
    def credits_text(self):
        """Bounding box of the credits line's white text in its strip, or None."""
        return region(self.shot(), CREDITS).bbox(whitish)

    def question(self):
        return self.desktop.windows_named(QUESTION_TITLE)

    @needed
    def test_1_lesson_view_opens(self):
        Loading(self.desktop, self.wid)
        open_lesson_view(self.desktop, self.wid)

    def test_2_credits_line_slides_from_the_click_on(self):
        first = wait_until(self.credits_text, 10, "the credits line to show")
        # Sliding left to right: its right end moves right.

        def moved_right():
            now = self.credits_text()
            return now and now[2] > first[2] + 10

        wait_until(moved_right, 10, "the credits line to move right")
        wait_until(lambda: self.credits_text() is None, 90, "the credits line to pass")
        # It comes round again within the minute, from the left.
        again = wait_until(self.credits_text, 90, "the credits line to come again")
        self.assertLess(again[0], CREDITS[2] - CREDITS[0] - 200, f"came again at {again}")

    def test_3_clock_advances(self):
        seen = region(self.shot(), CLOCK)
        self.assertGreater(seen.count(whitish), 20, "no white clock text")
        for _ in range(2):
            seen = self.changed(CLOCK, seen, "the clock to advance", at_least=0.005)

    def test_4_buttons_show_icons_and_captions(self):
        s = self.shot("toolbar")
        for key in TOOLBAR_KEYS:
            x0, y0, x1, y1 = toolbar_button(key)
            button = s.crop(x0, y0, x1 - x0, y1 - y0)
            with self.subTest(button=key):
                # Captions are dark grey on the toolbar's light grey; the icons are in colour.
                self.assertGreater(button.count(dark), 20, "no caption")
                if key == "loading":  # the loading-screen button has no image
                    self.assertLess(button.count(coloured), 5, "an icon where none belongs")
                else:
                    self.assertGreater(button.count(coloured), 30, "no icon")
        minimise = region(s, MINIMISE)
        arrow = minimise.bbox(coloured)
        self.assertIsNotNone(arrow, "no down arrow")
        arrow = (arrow[0] + MINIMISE[0], arrow[1] + MINIMISE[1], arrow[2] + MINIMISE[0], arrow[3] + MINIMISE[1])
        self.assertTrue(all(a >= b for a, b in zip(arrow[:2], MINIMISE_ICON[:2]))
                        and all(a <= b for a, b in zip(arrow[2:], MINIMISE_ICON[2:])),
                        f"the down arrow lies at {arrow}, outside {MINIMISE_ICON}")
        self.assertGreater(minimise.crop(0, 26, minimise.width, minimise.height - 26).count(dark), 10,
                           "no caption under the down arrow")

    def test_5_exit_answered_no_keeps_running(self):
        d = self.desktop
        box = self.ask_to_exit()
        # Only Yes or No answers: Escape and the window manager's close (Alt+F4)
        # leave the question open and the program running.
        for key in ("Escape", "alt+F4"):
            with self.subTest(key=key):
                before = d.window_shot(box)
                d.x("xdotool", "key", key, "Tab")
                # The focus moving on shows that the key before it was handled.
                wait_until(lambda: differing(d.window_shot(box), before) > 0.005, 10,
                           "the focus to move to the other button")
                self.assertIn(box, self.question())
                self.assertTrue(self.program.alive())
        d.window_shot(box, "question-held")
        i = d.info(box)
        d.click_at(box, i["w"] // 4, i["h"] - 22)  # No: the left button, right to left
        wait_until(lambda: box not in self.question(), 10, "the question to close")
        self.assertTrue(self.program.alive())
        self.assertEqual(d.main_windows(), [self.wid])
        # And from the keyboard.
        box = self.ask_to_exit()
        d.x("xdotool", "key", "Tab", "space")
        wait_until(lambda: box not in self.question(), 10, "the question to close")
        self.assertTrue(self.program.alive())
        self.assertEqual(d.main_windows(), [self.wid])

    def test_6_exit_answered_yes_ends_at_once(self):
        self.ask_to_exit()
        self.desktop.x("xdotool", "key", "Return")
        self.assertEqual(self.program.wait_exit(60), 0, self.program.output())

    def ask_to_exit(self):
        d = self.desktop
        d.click_at(self.wid, *centre(toolbar_button("exit")))
        box = wait_until(self.question, 10, "the exit question")[0]
        d.x("xdotool", "windowactivate", "--sync", str(box), check=False)
        wait_until(lambda: d.x("xdotool", "getactivewindow", check=False).strip() == str(box), 10,
                   "the question to take the keyboard")
        self.desktop.window_shot(box, "question")
        return box


if __name__ == "__main__":
    main()
